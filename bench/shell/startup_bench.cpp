// Start-up of Tav32 on the demonstration installation, each run a process of its own started
// by this one, beside its peer: startup_peer, a plain Qt program linked with Qt Widgets alone
// that shows the same login dialog and nothing else (the floor of any Qt program; this program
// itself would not do, as it loads every library Tav32 does). Measured, from the moment the
// process is started:
//   - the login dialog painted (Tav32 through its own start-up, ArrancarTav32 with every
//     subsystem registered, linked as the program is; the peer straight away), and the shared
//     libraries each process has loaded by then;
//   - for Tav32, from Enter in the login to the main window painted, beside what one password
//     check (Argon2id) costs, measured here in the same run: the login cannot be faster.
// Runs are interleaved (Tav32, peer, Tav32, ...); medians with their spread (min-max).
//   QT_QPA_PLATFORM=offscreen ./startup_bench [runs [tav32-run]]
// `tav32-run`: another build of this program to time as Tav32 (a build of an older tree, to
// measure a change before and after beside the same peer).
#include <link.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "../BenchFigures.h"
#include "BuildFolders.h"
#include "DemoInstalacion.h"
#include "Subsistemas.h"
#include "shell/Clave.h"
#include "shell/Shell.h"
#include "shell/TClaveDialog.h"
#include "shell/TPrincipal.h"

using tav::shell::TClaveDialog;
using tav::shell::TPrincipal;

namespace {

qint64 ahora() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The shared objects loaded in this process now (the program itself and the vDSO included).
int bibliotecasCargadas() {
  int n = 0;
  dl_iterate_phdr([](dl_phdr_info*, size_t, void* datos) { return ++*static_cast<int*>(datos), 0; },
                  &n);
  return n;
}

// What the child is to do, set from its command line before QApplication exists.
enum class Papel { Padre, Tav32 };
Papel papel = Papel::Padre;
QString nombre, clave;  // the user the child signs in as

// In the child: notes when the login and then the main window have been painted, answers the
// login, and ends the program once the main window is painted. The times go to stdout as
// "login <ns>", "enter <ns>", "principal <ns>" (the monotonic clock, shared with the parent).
class Testigo : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    if (!loginVisto_ && qobject_cast<TClaveDialog*>(o)) {
      loginVisto_ = true;
      // Once this paint and its children's are done.
      QTimer::singleShot(0, this, [this, d = qobject_cast<TClaveDialog*>(o)] {
        std::printf("login %lld\n", static_cast<long long>(ahora()));
        std::printf("bibliotecas %d\n", bibliotecasCargadas());
        d->UsuarioCombo->setCurrentText(nombre);
        d->ClaveEdit->setText(clave);
        std::printf("enter %lld\n", static_cast<long long>(ahora()));
        d->accept();
      });
    } else if (loginVisto_ && qobject_cast<TPrincipal*>(o)) {
      QTimer::singleShot(0, this, [] {
        std::printf("principal %lld\n", static_cast<long long>(ahora()));
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  bool loginVisto_ = false;
};

void instalarTestigo() {
  if (papel != Papel::Padre) qApp->installEventFilter(new Testigo(qApp));
}
Q_COREAPP_STARTUP_FUNCTION(instalarTestigo)

// Runs `programa`; returns the child's times (ms from its start) by name, and the count of
// libraries it had loaded as "bibliotecas".
QHash<QString, double> hijo(const QString& programa, const QStringList& argumentos) {
  QProcess p;
  const qint64 inicio = ahora();
  p.start(programa, argumentos);
  p.waitForFinished(60000);
  QHash<QString, double> r;
  for (const QByteArray& linea : p.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> partes = linea.trimmed().split(' ');
    if (partes.size() != 2) continue;
    const QString nombre = QString::fromLatin1(partes[0]);
    r[nombre] = nombre == QLatin1String("bibliotecas") ? partes[1].toDouble()
                                                       : (partes[1].toLongLong() - inicio) / 1e6;
  }
  if (!r.contains(QStringLiteral("login")))
    std::fprintf(stderr, "%s: %s\n", qPrintable(argumentos.join(' ')),
                 p.readAllStandardError().constData());
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--tav32") == 0) {
    papel = Papel::Tav32;
    nombre = QString::fromUtf8(argv[2]);
    clave = QString::fromUtf8(argv[3]);
    return tav::shell::ArrancarTav32(argc, argv, [](tav::common::RegistroFormularios& registro) {
      tav::shell::registrarFormularios(registro);
      RegistrarSubsistemas(registro);
    });
  }

  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
  const QString tav32 =
      argc > 2 ? QString::fromLocal8Bit(argv[2]) : QCoreApplication::applicationFilePath();
  const QString peer = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_peer");
  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = tavtest::binaryDir() + "/programa";
  const auto demo = tav::demo::InstalarDemo(raiz, opciones);
  const QString usuario = demo.usuarios.at(0).nombre;
  const QString secreto = demo.usuarios.at(0).clave;

  std::vector<double> login, loginPar, razon, entrada, comprobacion;
  int bibliotecas = 0, bibliotecasPar = 0;
  const QString hash = tav::shell::CalculaHashClave(secreto);
  for (int i = 0; i < runs; ++i) {
    const auto t = hijo(tav32, {QStringLiteral("--tav32"), usuario, secreto,
                                QStringLiteral("--root"), raiz.root()});
    const auto p = hijo(peer, {});
    if (!t.contains(QStringLiteral("principal")) || !p.contains(QStringLiteral("login"))) {
      std::fprintf(stderr, "una ejecución no ha llegado al final\n");
      return 1;
    }
    bibliotecas = int(t[QStringLiteral("bibliotecas")]);
    bibliotecasPar = int(p[QStringLiteral("bibliotecas")]);
    login.push_back(t[QStringLiteral("login")]);
    entrada.push_back(t[QStringLiteral("principal")] - t[QStringLiteral("enter")]);
    loginPar.push_back(p[QStringLiteral("login")]);
    // Each run beside the peer's run next to it: the spread of the ratio itself.
    razon.push_back(login.back() / loginPar.back());
    QElapsedTimer c;
    c.start();
    tav::shell::VerificaHashClave(hash, secreto);
    comprobacion.push_back(c.nsecsElapsed() / 1e6);
  }
  using tav::bench::spread;
  const tav::bench::Spread l = spread(login), lp = spread(loginPar), r = spread(razon),
                           e = spread(entrada), c = spread(comprobacion);
  std::printf("Start-up on the demonstration installation, %d interleaved runs, %u cores\n", runs,
              tav::bench::cores());
  std::printf("  process start to the login painted\n");
  std::printf("    Tav32                       median %7.1f ms (%.1f-%.1f)\n", l.median, l.min,
              l.max);
  std::printf("    plain Qt, the same dialog   median %7.1f ms (%.1f-%.1f)\n", lp.median, lp.min,
              lp.max);
  std::printf("    ratio Tav32/plain Qt        %.2fx   target <= 1.20x: %s\n", l.median / lp.median,
              l.median <= 1.2 * lp.median ? "met" : "MISSED");
  std::printf("    ratio run by run            median %.2fx (%.2f-%.2f)\n", r.median, r.min,
              r.max);
  std::printf("    shared objects loaded       Tav32 %d, plain Qt %d\n", bibliotecas,
              bibliotecasPar);
  std::printf("  Enter in the login to the main window painted\n");
  std::printf("    Tav32                       median %7.1f ms (%.1f-%.1f)\n", e.median, e.min,
              e.max);
  std::printf("    one password check          median %7.1f ms (%.1f-%.1f)\n", c.median, c.min,
              c.max);
  std::printf("    over the check              %+.1f ms   target <= +30 ms: %s\n",
              e.median - c.median, e.median <= c.median + 30 ? "met" : "MISSED");
  return 0;
}
