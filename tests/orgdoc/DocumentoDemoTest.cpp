// The whole organisation document of the demonstration school: every page of the list built as
// "&Elaborar" builds it and printed into one PDF, read back as text.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include "BuildFolders.h"
#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "orgdoc/TDocForm.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class DocumentoDemo : public tavtest::EscuelaDemoTest {};

TEST_F(DocumentoDemo, TodasLasPaginasSeImprimenEnUnPdf) {
  auto c = contexto();
  // The demonstration school is centre A: its previous years are recorded under that letter.
  c->IdCentro = QStringLiteral("A");
  auto& servicios = static_cast<tavtest::ServiciosGrabados&>(c->Servicios());
  // Each page is exported with its own paper and orientation, then the PDFs are joined.
  QTemporaryDir partes;
  QStringList pdfs, rechazadas, errores, primeras;  // first sheet of each page, by its code
  QList<int> inicio;
  int hojas = 0;
  {
    tav::orgdoc::TDocForm f(*c);
    ASSERT_FALSE(f.Contexto().PathAnterior.isEmpty());
    for (int i = 0; i < f.ListBoxPagina->count(); ++i) {
      f.ListBoxPagina->setCurrentRow(i);
      const qsizetype antes = servicios.informes.size();
      f.BotonElaborar->click();
      if (servicios.informes.size() == antes) {
        rechazadas << f.Contexto().Pagina;
        continue;
      }
      try {
        const tav::report::Document d =
            tav::common::GeneraInforme(*c, c->PathPrograma + servicios.informes.last());
        if (d.pages.empty()) {
          errores << f.Contexto().Pagina + u(": sin hojas");
          continue;
        }
        primeras << f.Contexto().Pagina;
        inicio << hojas;
        hojas += int(d.pages.size());
        pdfs << partes.filePath(QStringLiteral("%1.pdf").arg(pdfs.size(), 2, 10, QChar(u'0')));
        QString error;
        EXPECT_TRUE(tav::report::exportPdf(d, pdfs.last(), &error)) << error.toStdString();
      } catch (const std::exception& e) {
        errores << f.Contexto().Pagina + u(": ") + QString::fromUtf8(e.what());
      }
    }
  }
  // The demonstration school offers no Bachillerato of Technology or Arts: those two pages
  // refuse with their messages, as a school without them sees.
  EXPECT_EQ(rechazadas, QStringList({"6", "7"}));
  QStringList mensajes;
  for (const auto& m : sink.messages) mensajes << m.text;
  EXPECT_TRUE(mensajes.contains(u("No hay alumnos de Bachillerato. Modalidad de Tecnología")));
  EXPECT_TRUE(mensajes.contains(u("No hay alumnos de Bachillerato. Modalidad Artes")));
  EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
  EXPECT_EQ(primeras.size() + rechazadas.size(), 48);

  // The whole document is made and read in the test's own folder (another run of the suite may
  // be making its own), then left in the build's screenshots folder for the eye.
  const QString documento = partes.filePath(QStringLiteral("DocumentoOrganizacionDemo.pdf"));
  QProcess unir;
  unir.start(QStringLiteral("pdfunite"), pdfs + QStringList{documento});
  ASSERT_TRUE(unir.waitForFinished(60000) && unir.exitCode() == 0)
      << unir.readAllStandardError().toStdString();
  QProcess leer;
  leer.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                           QStringLiteral("UTF-8"), documento, QStringLiteral("-")});
  ASSERT_TRUE(leer.waitForFinished(60000));
  const QString texto = QString::fromUtf8(leer.readAllStandardOutput());
  const QStringList paginas = texto.split(QLatin1Char('\f'));
  ASSERT_GE(paginas.size(), qsizetype(hojas));
  // The first sheet of every page names the school; those of the pages printed from their
  // template alone name the school year too, through the window's CURSOAC.
  const QString centro = tabla(QStringLiteral("CENTRO")).value(0).value(QStringLiteral("NOMBRE")).toString();
  ASSERT_FALSE(centro.isEmpty());
  const QString curso = u("Curso %1/%2").arg(c->Ano).arg(c->Ano + 1);
  const QStringList soloModelo{"0",  "11", "12", "13", "17", "18", "20", "28", "29",
                               "30", "31", "32", "33", "34A", "34B", "35", "36", "37"};
  QStringList sinCentro, sinCurso;
  for (int i = 0; i < primeras.size(); ++i) {
    const QString hoja = paginas[inicio[i]].simplified();
    if (!hoja.contains(centro.simplified())) sinCentro << primeras[i];
    if (soloModelo.contains(primeras[i]) && !hoja.contains(curso)) sinCurso << primeras[i];
  }
  EXPECT_TRUE(sinCentro.isEmpty()) << sinCentro.join(' ').toStdString();
  EXPECT_TRUE(sinCurso.isEmpty()) << sinCurso.join(' ').toStdString();
  QDir().mkpath(tavtest::binaryDir() + "/screenshots");
  const QString aVer = tavtest::binaryDir() + "/screenshots/DocumentoOrganizacionDemo.pdf";
  const QString copia = aVer + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
  if (QFile::copy(documento, copia) && ::rename(QFile::encodeName(copia), QFile::encodeName(aVer)) != 0)
    QFile::remove(copia);
}

}  // namespace
