// Widget tests need an application object before any fixture is built (a fixture may own a
// MessageSink, which hangs itself on the application). Linked into every test program that opens
// windows, so no test depends on another having run first.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

class QtTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "tav_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals may already be gone, and an application
    // destroyed after them crashes the program on its way out.
    new QApplication(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("TAV32"));
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);

}  // namespace
