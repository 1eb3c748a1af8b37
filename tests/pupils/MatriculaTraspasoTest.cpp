// The transfer between centres through its form, into the second centre of the installation:
// the destination taken from the chosen school-years row, the pupil whose number another pupil
// holds there refused with nothing of him copied (payers with bank data included), the same
// pupil already there left alone, the rest copied without their enrolment, with payers and
// photograph; the listing of the run printed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "BuildFolders.h"
#include "CambioTrasComprobar.h"
#include "DemoSegundoCentro.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "MatriculaDatos.h"
#include "common/Listados.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "pupils/matricula/MatriculaAlumnos.h"
#include "pupils/matricula/TTraspasoAlumnosForm.h"
#include "report/Renderer.h"
#include "ui/MessageBox.h"

using namespace tav::pupils;
using matriculatest::Alumno;
using tav::common::FolderKind;

namespace {

// Centre A, year 2025: five pupils of D ESO 1 A with DNI, payers with bank data for two of
// them, photographs; then centre B added by the demo's second centre (year 2025).
struct Traspaso : matriculatest::Curso {
  Traspaso() {
    copiarDbrefer();
    copiarPlantillas();
    QFile::copy(tavtest::kProgramaConstruido + "/Inf_AluTrasp.TLA",
                p.PathPrograma + "Inf_AluTrasp.TLA");
    create("CENTROS", FolderKind::Program);
    row("CENTROS", {{"ID_CENTRO", "A"}, {"NOMBRE", "IES Miguel de Cervantes"}},
        FolderKind::Program);
    const Alumno a[] = {
        {.exped = "101", .ap1 = "GARCÍA", .ap2 = "PÉREZ", .nombre = "ANA", .dni = "11111111H"},
        {.exped = "102", .ap1 = "LÓPEZ", .ap2 = "RUIZ", .nombre = "LUIS", .dni = "22222222J"},
        {.exped = "103", .ap1 = "MARTÍN", .ap2 = "SANZ", .nombre = "EVA", .dni = "33333333P"},
        {.exped = "104", .ap1 = "NAVARRO", .ap2 = "GIL", .nombre = "IVÁN", .dni = "44444444A"},
        {.exped = "105", .ap1 = "ORTEGA", .ap2 = "VIDAL", .nombre = "NURIA", .dni = "55555555K"},
        {.exped = "106",
         .ap1 = "PRIETO",
         .ap2 = "LEÓN",
         .nombre = "RAÚL",
         .dni = "66666666Q",
         .baja = "X"}};
    for (const Alumno& x : a) {
      alumno(x);
      row("FOTOS", {{"EXPED", x.exped}, {"FOTO", uitest::encodedPicture(Qt::red, "PNG")}},
          FolderKind::Photos);
    }
    for (const char* e : {"103", "104"})
      for (int n = 1; n <= 2; ++n)
        row("PAGADOR", {{"EXPED", e},
                        {"NUM", n},
                        {"NOMBRE", QString("PAGADOR %1 DE %2").arg(n).arg(e)},
                        {"BANCO", "BANCO DE PRUEBAS"},
                        {"ENTIDAD", "2100"},
                        {"OFICINA", "0001"},
                        {"CONTROL", "00"},
                        {"CUENTA", QString("00000%1%2").arg(e).arg(n)}});
    tav::demo::OpcionesSegundoCentro opciones;
    opciones.programa = p.PathPrograma;
    opciones.terminal = p.PathTerminal;
    opciones.primerCentro = p.PathDatos;
    opciones.ano = 2025;
    b = tav::demo::EscribirSegundoCentro(p.Raiz, opciones);
  }
  QStringList filasB(const QString& tabla, const QString& exped, const QStringList& campos) const {
    const QString ruta = tabla == "FOTOS" ? b.carpeta + "/Fotos/FOTOS.DBF"
                                          : QDir(b.carpeta).filePath(tabla + ".DBF");
    QStringList out;
    for (const auto& r : tavtest::rowsOf(ruta)) {
      if (r.value("EXPED").toString() != exped) continue;
      QStringList partes;
      for (const QString& c : campos) partes << r.value(c).toString();
      out << partes.join('|');
    }
    out.sort();
    return out;
  }
  tav::demo::SegundoCentro b;
};

TEST(TraspasoAlumnos, ACentreTwoPupilsAndTheSecondCentreAsTheFixtureMakesThem) {
  Traspaso k;
  EXPECT_EQ(k.b.expedienteChoque, "103");
  EXPECT_EQ(k.b.expedienteMismoAlumno, "105");
  EXPECT_EQ(k.b.hermanosDe, (QStringList{"101", "102", "104"}));
  const QVariantMap choque = k.alumnoDe("103", k.b.carpeta);
  EXPECT_NE(choque["DNI"].toString(), "33333333P");
  const QVariantMap mismo = k.alumnoDe("105", k.b.carpeta);
  EXPECT_EQ(mismo["DNI"].toString() + mismo["NOMBRE"].toString(), "55555555KNURIA");
  // A brother of Iván pays from the family's account.
  EXPECT_EQ(k.filasB("PAGADOR", k.b.hermanos[2], {"CUENTA"}), QStringList{"00000104"
                                                                          "1"});
}

TEST(TraspasoAlumnos, RefusesANumberClashCopiesTheRestAndPrintsTheRun) {
  Traspaso k;
  const QStringList pagadoresChoqueAntes = k.filasB("PAGADOR", "103", {"NOMBRE"});
  const QVariantMap mismoAntes = k.alumnoDe("105", k.b.carpeta);
  auto f = formtest::mostrar(new TTraspasoAlumnosForm(k.p));
  f->TurnoEdit->setText("D");
  f->NivelBoxEdit->setCurrentText("ESO");
  f->CursoBoxEdit->setCurrentText("1");
  f->GrupoBoxEdit->setCurrentText("A");
  f->CentroComboBox->setCurrentIndex(f->CentroComboBox->findData("B"));
  EXPECT_EQ(f->CentroComboBox->currentText(), "B - CEIP Ramón y Cajal");
  f->AnoDestinoComboBox->setCurrentText("2025");
  ASSERT_TRUE(f->Destino());
  EXPECT_EQ(f->Destino()->Carpeta, k.b.carpeta);
  // The label is only shown: what it says does not choose the destination.
  f->PathDestinoLabel->setText(k.p.PathDatos);
  f->BotonContarClick();
  ASSERT_TRUE(f->TempTraspAlu);
  EXPECT_EQ(f->TempTraspAlu->recordCount(), 5);  // the withdrawn pupil is not listed
  f->BotonMarcarClick();
  uitest::saveScreenshot(f.get(), "TTraspasoAlumnosForm");
  f->BotonGuardarClick();

  ASSERT_FALSE(k.messages().isEmpty());
  const QString fin = k.messages().last();
  EXPECT_TRUE(fin.startsWith("PROCESO de Traspaso TERMINADO.\nAlumnos traspasados: 3 de 5."));
  EXPECT_TRUE(fin.contains("103  MARTÍN SANZ, EVA")) << fin.toStdString();

  // Copied: identity kept, enrolment left for the destination, keys from the key routine.
  for (const char* e : {"101", "102", "104"}) {
    const QVariantMap a = k.alumnoDe(e, k.b.carpeta);
    EXPECT_EQ(a["DNI"].toString(), k.alumnoDe(e)["DNI"].toString()) << e;
    EXPECT_TRUE(a["NIVEL"].toString().isEmpty() && a["GRUPO"].toString().isEmpty()) << e;
    EXPECT_EQ(a["ANO"].toInt(), 2025);
    EXPECT_EQ(a["TNCGAAN"].toString(),
              tav::common::ClavesAlumno::De({"", "", "", "", a["APELLIDO1"].toString(),
                                             a["APELLIDO2"].toString(), a["NOMBRE"].toString()})
                  .TNCGAAN);
    EXPECT_EQ(k.filasB("FOTOS", e, {"EXPED"}).size(), 1) << e;
  }
  EXPECT_EQ(k.filasB("PAGADOR", "104", {"NOMBRE", "CUENTA"}),
            (QStringList{"PAGADOR 1 DE 104|000001041", "PAGADOR 2 DE 104|000001042"}));
  // The clash: the other pupil's row untouched, none of Eva's payers or bank data.
  EXPECT_EQ(k.alumnoDe("103", k.b.carpeta)["NOMBRE"].toString(), "AITOR");
  EXPECT_EQ(k.filasB("PAGADOR", "103", {"NOMBRE"}), pagadoresChoqueAntes);
  EXPECT_EQ(k.filasB("FOTOS", "103", {"EXPED"}).size(), 1);  // the destination's own
  // The same pupil already there: left as he was.
  EXPECT_EQ(k.alumnoDe("105", k.b.carpeta), mismoAntes);
  // Nothing written in the origin.
  EXPECT_EQ(k.rows("ALUMNOS").size(), 6);

  // A second run copies nothing more.
  const auto filasB = tavtest::rowsOf(QDir(k.b.carpeta).filePath("ALUMNOS.DBF")).size();
  f->BotonGuardarClick();
  EXPECT_EQ(tavtest::rowsOf(QDir(k.b.carpeta).filePath("ALUMNOS.DBF")).size(), filasB);
  EXPECT_TRUE(k.messages().last().startsWith(
      "PROCESO de Traspaso TERMINADO.\nAlumnos traspasados: 0 de 5."));

  f->BotonImprimirGrupoClick();
  EXPECT_EQ(k.servicios.informes, QStringList{"Inf_AluTrasp.TLA"});
  const auto doc = tav::common::GeneraInforme(k.p, k.p.PathPrograma + "Inf_AluTrasp.TLA");
  QDir().mkpath(tavtest::binaryDir() + "/screenshots");
  tav::report::exportPdf(doc, tavtest::binaryDir() + "/screenshots/Inf_AluTrasp.TLA.pdf");
  const QString texto = informetest::textoPdf(doc);
  EXPECT_TRUE(informetest::enOrden(
      texto, {"IES Miguel de Cervantes", "Alumnos traspasados a otro Centro",
              "Destino: B - CEIP Ramón y Cajal", "2025", "101", "GARCÍA PÉREZ, ANA",
              "Ya existía en destino", "103", "MARTÍN SANZ, EVA",
              "No traspasado: nº de otro alumno", "Total de alumnos: 5"}));
}

TEST(TraspasoAlumnos, AskingBeforeEverythingIsChosenOrMarkedWritesNothing) {
  Traspaso k;
  auto f = formtest::mostrar(new TTraspasoAlumnosForm(k.p));
  f->NivelBoxEdit->setCurrentText("ESO");
  f->CursoBoxEdit->setCurrentText("1");
  f->BotonContarClick();
  EXPECT_EQ(k.messages().last(),
            "DATOS INCOMPLETOS.\nAl menos debe indicar el Nivel, Curso, "
            "Centro y Año a traspasar.");
  f->CentroComboBox->setCurrentIndex(f->CentroComboBox->findData("B"));
  f->AnoDestinoComboBox->setCurrentText("2025");
  f->BotonContarClick();
  // A centre chosen again leaves no destination until a year is.
  f->CentroComboBox->setCurrentIndex(f->CentroComboBox->findData("A"));
  EXPECT_FALSE(f->Destino());
  f->BotonMarcarClick();
  f->BotonGuardarClick();
  EXPECT_EQ(k.messages().last(), "Elija el Centro y el Año de destino.");
  f->CentroComboBox->setCurrentIndex(f->CentroComboBox->findData("B"));
  f->AnoDestinoComboBox->setCurrentText("2025");
  f->BotonDesmarcarClick();
  f->BotonGuardarClick();
  EXPECT_EQ(k.messages().last(), "No hay Alumnos seleccionados para Traspasar");
  EXPECT_TRUE(k.alumnoDe("101", k.b.carpeta).isEmpty());
}

// The destination's photographs' folder exchanged for a link to a folder outside right after it
// was looked at: its table is opened name by name from the destination year's folder, so the
// transfer copies nobody, and the table outside (a copy of the destination's) keeps its bytes.
TEST(TraspasoAlumnos, TheDestinationsPhotographsAreNeverTakenThroughALinkPutAfterTheCheck) {
  Traspaso k;
  const QString fotos = QDir::cleanPath(k.b.carpeta + "/Fotos");
  QTemporaryDir fuera;
  for (const QString& f : QDir(fotos).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(QDir(fotos).filePath(f), fuera.filePath(f)));
  const auto bytes = [&] {
    QStringList out;
    for (const QString& f : QDir(fuera.path()).entryList(QDir::Files)) {
      QFile fichero(fuera.filePath(f));
      out << f + (fichero.open(QIODevice::ReadOnly)
                      ? QCryptographicHash::hash(fichero.readAll(), QCryptographicHash::Sha1)
                            .toHex()
                      : QByteArray());
    }
    return out;
  };
  const QStringList antes = bytes();
  const auto alumnosB = tavtest::rowsOf(QDir(k.b.carpeta).filePath("ALUMNOS.DBF")).size();

  auto f = formtest::mostrar(new TTraspasoAlumnosForm(k.p));
  f->TurnoEdit->setText("D");
  f->NivelBoxEdit->setCurrentText("ESO");
  f->CursoBoxEdit->setCurrentText("1");
  f->GrupoBoxEdit->setCurrentText("A");
  f->CentroComboBox->setCurrentIndex(f->CentroComboBox->findData("B"));
  f->AnoDestinoComboBox->setCurrentText("2025");
  f->BotonContarClick();
  f->BotonMarcarClick();
  bool cambiada = false;
  {
    const tavtest::CambioTrasComprobar cambio(fotos, fotos, fuera.path());
    f->BotonGuardar->click();
    cambiada = cambio.hecho();
  }

  EXPECT_TRUE(cambiada);
  EXPECT_EQ(bytes(), antes);
  // Refused in the error box, naming the folder as the school knows it.
  ASSERT_FALSE(k.messages().isEmpty());
  EXPECT_TRUE(k.messages().last().startsWith("No se usa la carpeta C:\\TAV\\B2025\\Fotos:"))
      << k.messages().last().toStdString();
  ASSERT_TRUE(QFile::remove(fotos));
  ASSERT_TRUE(QDir().rename(fotos + ".movida", fotos));
  EXPECT_EQ(tavtest::rowsOf(QDir(k.b.carpeta).filePath("ALUMNOS.DBF")).size(), alumnosB);
}

}  // namespace
