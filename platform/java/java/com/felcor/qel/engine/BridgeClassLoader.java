package com.felcor.qel.engine;

import java.io.File;
import java.io.IOException;
import java.net.MalformedURLException;
import java.net.URISyntaxException;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Enumeration;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;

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

    // Loads and links, without initialising them, the classes of every jar on the path:
    // what the build's class-data archive of a VM is made from. The number of
    // classes loaded.
    public int loadEveryClass() throws IOException, ClassNotFoundException, URISyntaxException {
        int loaded = 0;
        for (URL url : getURLs()) {
            File file = new File(url.toURI());
            if (!file.isFile()) continue;  // a folder
            try (JarFile jar = new JarFile(file)) {
                for (Enumeration<JarEntry> e = jar.entries(); e.hasMoreElements();) {
                    String name = e.nextElement().getName();
                    if (!name.endsWith(".class") || name.equals("module-info.class")) continue;
                    String binary = name.substring(0, name.length() - 6).replace('/', '.');
                    // Asking for its methods links the class without initialising
                    // it: the VM archives linked classes only.
                    Class.forName(binary, false, this).getDeclaredMethods();
                    ++loaded;
                }
            }
        }
        return loaded;
    }

    private static URL[] toUrls(String[] paths) throws MalformedURLException {
        URL[] urls = new URL[paths.length];
        for (int i = 0; i < paths.length; i++) urls[i] = new File(paths[i]).toURI().toURL();
        return urls;
    }
}
