// The content tool.
//   content keygen <private-key.pem> <public-key.pem>
//   content build <description.json> --key <private-key.pem> --server <dir> [--app <dir>]
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/content/ContentBuilder.h"

using namespace Platform::Content;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: content keygen <private-key.pem> <public-key.pem>\n"
                 "       content build <description.json> --key <private-key.pem> --server <dir> [--app <dir>]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 4 && std::string(argv[1]) == "keygen") {
            WriteKeyPair(argv[2], argv[3]);
            std::printf("key pair written: %s (private, keep it out of the repository), %s\n", argv[2], argv[3]);
            return 0;
        }
        if (argc >= 3 && std::string(argv[1]) == "build") {
            BuildOptions o;
            o.descriptionPath = argv[2];
            std::string keyPath;
            for (int i = 3; i + 1 < argc; i += 2) {
                std::string a = argv[i];
                if (a == "--key") keyPath = argv[i + 1];
                else if (a == "--server") o.serverOut = argv[i + 1];
                else if (a == "--app") o.appOut = argv[i + 1];
                else return Usage();
            }
            if (keyPath.empty() || o.serverOut.empty()) return Usage();
            std::ifstream in(keyPath, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "content: cannot read the key %s\n", keyPath.c_str());
                return 1;
            }
            o.privateKeyPem.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            BuildReport r = BuildContent(o);
            std::printf("content: %zu catalogue(s), %zu bundle(s) written to %s\n", r.catalogues.size(),
                        r.bundles.size(), o.serverOut.c_str());
            return 0;
        }
        return Usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content: %s\n", e.what());
        return 1;
    }
}
