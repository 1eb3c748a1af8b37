// Each kind of model the designer window edits is told apart on disk by its extension: the window
// of a kind offers to open the files of that kind only, and a model it saves under a bare name
// takes that kind's extension, so that the window of the same kind offers it again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "designer/Designer.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRInform.h"
#include "report/Layout.h"
#include "ui/MessageBox.h"

namespace tav::designer {
namespace {

class ProveedorVacio : public ProveedorInforme {
 public:
  bool PedirSeleccion(QWidget*) override { return false; }
  report::Document Preparar(const report::Report&) override { return {}; }
  QStringList Avisos() const override { return {}; }
  QStringList Campos() const override { return {}; }
};

// The files the window's file dialog shows in its folder under each of its filters, one list per
// filter, after `abrir` opens it; then `responder` answers it (it rejects when null).
QList<QStringList> listadoDelDialogo(const std::function<void()>& abrir,
                                     const std::function<void(QFileDialog&)>& responder = {}) {
  QList<QStringList> listas;
  bool visto = false;
  QTimer::singleShot(0, [&] {
    uitest::waitFor([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); });
    auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialogo) return;
    visto = true;
    const QDir carpeta = dialogo->directory();
    // "Boletines (*.tbn)": the patterns between the brackets, matched as the dialog matches them
    // (without regard to case).
    for (const QString& filtro : dialogo->nameFilters())
      listas << carpeta.entryList(filtro.section(u'(', 1).section(u')', 0, 0).split(u' '),
                                  QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (responder)
      responder(*dialogo);
    else
      dialogo->reject();
  });
  abrir();
  EXPECT_TRUE(visto) << "no file dialog was shown";
  return listas;
}

TEST(TQRInformTipos, EachKindOpensItsOwnFilesAndSavesWithItsExtension) {
  uitest::ensureApplication();
  ui::MessageSink sink;
  QTemporaryDir raiz;
  common::ContextoPrincipal principal{core::InstallRoot(raiz.path())};
  principal.PathPrograma = raiz.path() + QLatin1Char('/');
  // One file of each kind, spelt as the office has them, and two of no kind.
  for (const char* nombre : {"NOTAS.TBN", "alumnos.tea", "libre.inf", "profes.TEP", "NOTAS.BOL",
                             "otro.txt"}) {
    QFile f(raiz.filePath(QString::fromLatin1(nombre)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  struct Caso {
    int tipo;
    QStringList propios;  // what its first filter shows
    const char* guardado;  // a model saved as "nuevo"
  };
  const QStringList todos = QDir(raiz.path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  const Caso casos[] = {
      {kBoletin, {"NOTAS.TBN"}, "nuevo.TBN"},
      {kEtiquetaAlumnos, {"alumnos.tea"}, "nuevo.TEA"},
      {kInformeLibre, {"libre.inf"}, "nuevo.inf"},
      {kEtiquetaProfesores, {"profes.TEP"}, "nuevo.TEP"},
  };
  ProveedorVacio proveedor;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    TQRInform v(principal, c.tipo, proveedor);
    v.PedirNombreModelo = [] { return QStringLiteral("Modelo"); };
    const QList<QStringList> listas = listadoDelDialogo([&] { v.LoadSpeedButtonClick(); });
    ASSERT_FALSE(listas.isEmpty());
    EXPECT_EQ(listas[0], c.propios);
    // A free report may also be any file at all.
    EXPECT_EQ(listas.size(), c.tipo == kInformeLibre ? 2 : 1);
    if (c.tipo == kInformeLibre && listas.size() == 2) {
      EXPECT_EQ(listas[1], todos);
    }

    listadoDelDialogo([&] { v.SaveAsMIClick(); }, [&](QFileDialog& d) {
      d.selectFile(QStringLiteral("nuevo"));
      static_cast<QDialog&>(d).accept();  // (the dialog's own accept, which adds the suffix)
    });
    const QString guardado = raiz.filePath(QString::fromLatin1(c.guardado));
    EXPECT_TRUE(QFile::exists(guardado)) << QDir(raiz.path()).entryList(QDir::Files).join(u' ').toStdString();
    const QList<QStringList> despues = listadoDelDialogo([&] { v.LoadSpeedButtonClick(); });
    ASSERT_FALSE(despues.isEmpty());
    EXPECT_TRUE(despues[0].contains(QString::fromLatin1(c.guardado)));
    QFile::remove(guardado);
  }
}

}  // namespace
}  // namespace tav::designer
