// The login against a users table of 60 users: what one try costs, against the cost of one
// Argon2id check. A try finds the row by name and checks its one hash, so it should cost about
// one check whichever user signs in (the first, the middle or the last of the table).
//   QT_QPA_PLATFORM=offscreen ./login_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "shell/Clave.h"
#include "shell/TClaveDialog.h"

using tav::shell::TClaveDialog;

namespace {

constexpr int kUsuarios = 60;

QString nombre(int i) { return QStringLiteral("USUARIO%1").arg(i, 2, 10, QLatin1Char('0')); }
QString clave(int i) { return QStringLiteral("clave%1").arg(i); }

struct Medida {
  double mediana, minimo, maximo;
};

template <typename F>
Medida mide(int runs, F&& f) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.front(), ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
  QTemporaryDir dir;
  tav::common::ContextoPrincipal p{tav::core::InstallRoot(dir.path())};
  p.PathDatos = dir.path() + QStringLiteral("/datos");
  p.PathTerminal = dir.path() + QStringLiteral("/puesto");
  QDir().mkpath(p.PathDatos);
  QDir().mkpath(p.PathTerminal);
  p.ApuntarBases();
  const auto tablas = tav::common::loadTableSchemas();
  for (const char* t : {"ACCESOS", "PROFASIG"})
    tav::dbf::Table::create(
        p.PathDatos + QLatin1Char('/') + QString::fromLatin1(t),
        tav::common::findTable(tablas, QString::fromLatin1(t), tav::common::FolderKind::Data)->def);
  {
    tav::data::TableDataset accesos(&p.Bases);
    accesos.setDatabaseName(tav::data::kTavDatos);
    accesos.setTableName(QStringLiteral("ACCESOS"));
    accesos.open();
    for (int i = 0; i < kUsuarios; ++i) {
      accesos.append();
      accesos.field(QStringLiteral("NOMBRE"))->setValue(i == 0 ? tav::shell::kSupervisor : nombre(i));
      tav::shell::GuardarClave(accesos, clave(i));
      accesos.post();
    }
  }

  // The dialog is answered with the user and password of `quien` as soon as it shows.
  int quien = 0;
  QTimer contesta;
  QObject::connect(&contesta, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TClaveDialog*>(w); d && d->isVisible()) {
        d->UsuarioCombo->setCurrentText(quien == 0 ? tav::shell::kSupervisor : nombre(quien));
        d->ClaveEdit->setText(clave(quien));
        d->accept();
      }
  });
  contesta.start(0);

  const QString hash = tav::shell::CalculaHashClave(clave(1));
  const Medida una = mide(runs, [&] { tav::shell::VerificaHashClave(hash, clave(1)); });
  std::printf("Login with %d users in ACCESOS, %d runs each, %d cores\n", kUsuarios, runs,
              QThread::idealThreadCount());
  std::printf("  one Argon2id check          median %7.1f ms (min %.1f, max %.1f)\n", una.mediana,
              una.minimo, una.maximo);
  for (int i : {0, kUsuarios / 2, kUsuarios - 1}) {
    quien = i;
    bool bien = true;
    const Medida m = mide(runs, [&] { bien = bien && tav::shell::PedirClave(p, nullptr) != 0; });
    if (!bien) {
      std::fprintf(stderr, "el usuario %d no ha podido entrar\n", i);
      return 1;
    }
    std::printf("  one try, user %2d of %d      median %7.1f ms (min %.1f, max %.1f)  = %.2f checks\n",
                i + 1, kUsuarios, m.mediana, m.minimo, m.maximo, m.mediana / una.mediana);
  }
  return 0;
}
