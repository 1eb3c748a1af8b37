// The peer of startup_bench: a plain Qt program, linked with Qt Widgets and nothing else, that
// shows a dialog made as Tav32's login is (title, the user list, the password field, the OK
// button, the same layout and width) and ends once it is painted. It prints "login <ns>" on the
// monotonic clock and the shared objects it has loaded, as the Tav32 run of startup_bench does: the
// floor any Qt program pays to show that dialog, which Tav32's start-up is measured against.
#include <link.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long ahora() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class Testigo : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && !visto_ && qobject_cast<QDialog*>(o)) {
      visto_ = true;
      // Once this paint and its children's are done.
      QTimer::singleShot(0, this, [] {
        std::printf("login %lld\n", ahora());
        int n = 0;
        dl_iterate_phdr(
            [](dl_phdr_info*, size_t, void* datos) { return ++*static_cast<int*>(datos), 0; }, &n);
        std::printf("bibliotecas %d\n", n);
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  bool visto_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.installEventFilter(new Testigo(&app));
  QDialog d;
  d.setWindowTitle(QStringLiteral("Contraseña Tav32"));
  d.setModal(true);
  auto* etiquetaUsuario = new QLabel(QStringLiteral("Usuario"), &d);
  auto* usuarios = new QComboBox(&d);
  usuarios->addItems({QStringLiteral("PROFESOR"), QStringLiteral("SUPERVISOR")});
  usuarios->setEnabled(true);
  etiquetaUsuario->setBuddy(usuarios);
  auto* etiqueta = new QLabel(QStringLiteral("Contraseña"), &d);
  auto* clave = new QLineEdit(&d);
  clave->setEchoMode(QLineEdit::Password);
  clave->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  clave->setMaxLength(10);
  etiqueta->setBuddy(clave);
  auto* ok = new QPushButton(QStringLiteral("OK"), &d);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  auto* campos = new QGridLayout();
  campos->addWidget(etiquetaUsuario, 0, 0);
  campos->addWidget(usuarios, 0, 1);
  campos->addWidget(etiqueta, 1, 0);
  campos->addWidget(clave, 1, 1);
  auto* capas = new QVBoxLayout(&d);
  capas->addLayout(campos);
  auto* fila = new QHBoxLayout();
  fila->addStretch();
  fila->addWidget(ok);
  fila->addStretch();
  capas->addLayout(fila);
  d.setFixedWidth(300);
  clave->setFocus();
  d.show();
  return QApplication::exec();
}
