// The package manifest: what a whole one holds, and the lines that make one unreadable.
#include "manifest.h"

#include <gtest/gtest.h>

namespace {

const std::string kApplication =
    "[Application]\nName=Demo 1.0\nInstallDir=\\Program Files\\Demo\nSetup=Setup.dll\n";

TEST(Manifest, NamesTheApplicationAndItsFiles) {
    std::string error;
    auto manifest = installer::read_manifest(
        "; a comment\r\n" + kApplication + "\n[Files]\nOne.dll = \\Windows\nTwo.exe=\\Program Files\\Demo\n",
        error);
    ASSERT_TRUE(manifest) << error;
    EXPECT_EQ(manifest->application, "Demo 1.0");
    EXPECT_EQ(manifest->install_dir, "\\Program Files\\Demo");
    EXPECT_EQ(manifest->setup_library, "Setup.dll");
    ASSERT_EQ(manifest->files.size(), 2u);
    EXPECT_EQ(manifest->files[0].name, "One.dll");
    EXPECT_EQ(manifest->files[0].destination, "\\Windows");
    EXPECT_EQ(manifest->files[1].destination, "\\Program Files\\Demo");
}

TEST(Manifest, AnIncompleteOrMalformedOneIsRefused) {
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"[Application]\nName=Demo\nSetup=Setup.dll\n", "no InstallDir"},
        {kApplication + "[Files\n", "without its \"]\""},
        {kApplication + "[Other]\n", "unknown section"},
        {kApplication + "[Files]\njust a line\n", "KEY=VALUE"},
        {kApplication + "Colour=red\n", "unknown key Colour"},
        {kApplication + "[Files]\nsub\\One.dll=\\Windows\n", "a file name with a folder"},
        {kApplication + "[Files]\nOne.dll=Windows\n", "not a device path"},
        {kApplication + "[Files]\nsetup.DLL=\\Windows\n", "the setup library is not installed"},
        {"Name=Demo\n", "in a section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(installer::read_manifest(c.text, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.rfind("_setup.inf:", 0), 0u) << "names the file and line";
    }
}

} // namespace
