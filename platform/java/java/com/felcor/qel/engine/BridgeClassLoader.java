package com.felcor.qel.engine;

import java.io.File;
import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;

// The class loader through which the engine's Java bridge finds classes by name
// on the desktop. Folders and jars can be added while the app runs, so a class
// can appear after earlier lookups failed. On a phone the app's own class loader
// plays this part.
public final class BridgeClassLoader extends URLClassLoader {
    public BridgeClassLoader(String[] paths, ClassLoader parent) throws MalformedURLException {
        super(toUrls(paths), parent);
    }

    public void addPath(String path) throws MalformedURLException {
        addURL(new File(path).toURI().toURL());
    }

    private static URL[] toUrls(String[] paths) throws MalformedURLException {
        URL[] urls = new URL[paths.length];
        for (int i = 0; i < paths.length; i++) urls[i] = new File(paths[i]).toURI().toURL();
        return urls;
    }
}
