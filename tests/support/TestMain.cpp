#include "tests/support/TestMain.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace qzv::test {
namespace {

struct RegisteredTest {
    std::string file;    // e.g. "tst_reset"
    std::string name;    // e.g. "tst_Reset"
    TestRun run;
};

// A function-local list: registrations run during static initialisation, in no set order.
std::vector<RegisteredTest>& registry()
{
    static std::vector<RegisteredTest> tests;
    return tests;
}

std::string baseName(const char* path)
{
    std::string name(path);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool registerTest(const char* sourceFile, const char* className, TestRun run)
{
    registry().push_back({baseName(sourceFile), className, run});
    return true;
}

} // namespace qzv::test

int main(int argc, char** argv)
{
    // Files and folders the tests make are closed to others whatever the
    // shell's umask: the program refuses a folder or tool that others can write.
    ::umask(022);
    using qzv::test::registry;
    if (argc >= 2) {
        for (const auto& test : registry()) {
            if (test.file == argv[1] || test.name == argv[1]) {
                // The test sees its own options only, as a test program of its own would.
                std::vector<char*> args{argv[0]};
                args.insert(args.end(), argv + 2, argv + argc);
                args.push_back(nullptr);
                return test.run(argc - 1, args.data());
            }
        }
    }
    std::fprintf(stderr, "usage: %s <test> [Qt Test options]\ntests:\n", argv[0]);
    for (const auto& test : registry())
        std::fprintf(stderr, "  %s\n", test.file.c_str());
    return 2;
}
