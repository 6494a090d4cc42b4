#pragma once
// One test program per folder: each tst_*.cpp registers its test class here
// instead of defining its own main(), and the program runs the one class its
// first argument names (the file's base name or the class name), with the
// application object that class asks for. ctest starts one process per class.

#include <QTest>

namespace qzv::test {

using TestRun = int (*)(int argc, char** argv);

// Registers a test class under its source file's base name and its class name.
bool registerTest(const char* sourceFile, const char* className, TestRun run);

} // namespace qzv::test

#define QZV_TEST_RUN(TestObject, ...)                                   \
    [](int argc, char** argv) -> int {                                  \
        QTest::Internal::callInitMain<TestObject>();                    \
        __VA_ARGS__                                                     \
        TestObject tc;                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                      \
        return QTest::qExec(&tc, argc, argv);                           \
    }

#define QZV_TEST_REGISTER(TestObject, ...)                              \
    [[maybe_unused]] static const bool qzvTestRegistered_##TestObject = \
        qzv::test::registerTest(__FILE__, #TestObject, QZV_TEST_RUN(TestObject, __VA_ARGS__))

// The counterparts of QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN.
#define QZV_TEST_MAIN(TestObject) QZV_TEST_REGISTER(TestObject, QTEST_MAIN_SETUP())
#define QZV_TEST_GUILESS_MAIN(TestObject) QZV_TEST_REGISTER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define QZV_TEST_APPLESS_MAIN(TestObject) QZV_TEST_REGISTER(TestObject)
