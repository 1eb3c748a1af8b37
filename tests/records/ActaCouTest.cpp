// The COU record on the COU class of EscuelaCouCF.h: the global mark with its wording and
// counselling, the option's subjects, the grade modes, the pupils left out when a second
// evaluation is chosen, the subject-codes form, the record in PDF read back with pdftotext, and a
// signature grid longer than the band it was drawn for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include "BuildFolders.h"
#include "EscuelaCouCF.h"
#include "InformeTestSupport.h"
#include "common/AjustesPrograma.h"
#include "common/NoDisponible.h"
#include "core/IniFile.h"
#include "records/ActaCou.h"
#include "records/ActasImpresas.h"
#include "records/PreparacionActa.h"
#include "records/Records.h"
#include "records/TActa.h"
#include "records/TAsigCouForm.h"
#include "records/TablaActa.h"
#include "report/Renderer.h"
#include "report/TextMeasure.h"

namespace actastest {
namespace {

using namespace tav::records;
using Notas = QMap<QString, QString>;

class ActaCouTest : public EscuelaCouCF {
 protected:
  DatosActa preparar(bool septiembre) {
    DatosActa d;
    const ResultadoPreparacion r = PrepararDatosActa(p.Bases, eleccionCou(septiembre), d);
    EXPECT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
    return d;
  }
  // A pupil's row: every subject of the record not named is one he does not take.
  static FilaActa fila(const DatosActa& d, const Notas& junio, const Notas& sept = {},
                       const QString& opcion = "A", const QString& consejo = {}) {
    FilaActa f;
    for (int n = 1; n <= d.NumAsig; ++n) {
      const QString a = d.asignatura(n);
      const bool cursa = junio.contains(a) || sept.contains(a);
      f[QStringLiteral("JUNI%1").arg(n)] = cursa ? junio.value(a) : kNoCursa;
      f[QStringLiteral("SEPT%1").arg(n)] = cursa ? sept.value(a) : kNoCursa;
    }
    f["OPC"] = opcion;
    f["CONSEJO"] = consejo;
    f["NOMBRE"] = "Prueba";
    return f;
  }
  static Notas siete(const char* le, const char* fl, const char* in, const char* ma, const char* fi,
                     const char* qu, const char* bi) {
    return {{"LE", le}, {"FL", fl}, {"IN", in}, {"MA", ma}, {"FI", fi}, {"QU", qu}, {"BI", bi}};
  }
};

TEST_F(ActaCouTest, LaNotaGlobalSoloParaQuienLoAproboTodoConSieteAsignaturasYSuTramoDelNivel) {
  const DatosActa sinSept = preparar(false);
  ASSERT_EQ(sinSept.NumAsig, 12);
  TActaCou acta(p.Bases, sinSept, 2025);
  struct Caso {
    const char* caso;
    Notas junio, sept;
    const char* consejo;
    const char *num, *texto, *orientacion;
  };
  Notas ocho = siete("SU", "SU", "SU", "SU", "SU", "SU", "SU");
  ocho["FR"] = "SU";
  Notas seis = siete("SU", "SU", "SU", "SU", "SU", "SU", "SU");
  seis.remove("BI");
  const Caso casos[] = {
      // The wording is the level's own: BUP's row, first in the scale, words every mean.
      {"todo aprobado",
       siete("NT", "NT", "NT", "SB", "SU", "BI", "NT"),
       {},
       "U",
       "6,86",
       "Bien",
       "Universidad"},
      {"consejo en blanco",
       siete("SU", "SU", "SU", "SU", "SU", "SU", "SU"),
       {},
       "",
       "5,00",
       "Aprobado",
       "Estudios Superiores"},
      {"en el mínimo de un tramo",
       siete("NT", "NT", "NT", "NT", "NT", "NT", "NT"),
       {},
       "U",
       "7,00",
       "Notable",
       "Universidad"},
      {"consejo sin descripción",
       siete("SB", "SB", "SB", "SB", "SB", "SB", "SB"),
       {},
       "Z",
       "9,00",
       "Sobresaliente",
       ""},
      {"suspensa", siete("NT", "NT", "NT", "IN", "SU", "BI", "NT"), {}, "U", "", "", ""},
      // A subject taken without a grade is not passed.
      {"sin nota", siete("NT", "NT", "NT", "", "SU", "BI", "NT"), {}, "U", "", "", ""},
      {"seis asignaturas", seis, {}, "U", "", "", ""},
      {"ocho asignaturas", ocho, {}, "U", "", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    const auto campos = acta.CalcularCampos(fila(sinSept, c.junio, c.sept, "A", c.consejo));
    EXPECT_EQ(campos.value("GLOBALNUM"), c.num);
    EXPECT_EQ(campos.value("GLOBALTEXT"), c.texto);
    EXPECT_EQ(campos.value("CONSEJOCALC"), c.orientacion);
  }

  // With a second evaluation: failed in the first and passed in the second counts the larger.
  TActaCou septiembre(p.Bases, preparar(true), 2025);
  const auto campos = septiembre.CalcularCampos(
      fila(sinSept, siete("SU", "SU", "SU", "IN", "SU", "SU", "SU"), {{"MA", "SB"}}));
  EXPECT_EQ(campos.value("GLOBALNUM"), "5,57");
  EXPECT_EQ(campos.value("GLOBALTEXT"), "Aprobado");
}

TEST_F(ActaCouTest, LasMateriasDeLaOpcionYLasOptativasSeBuscanPorLosCodigosDelCentro) {
  const DatosActa d = preparar(false);
  TActaCou acta(p.Bases, d, 2025);
  struct Caso {
    const char* opcion;
    Notas junio;
    QStringList esperado;  // AS1 to AS4, IDIOMA
  };
  const Caso casos[] = {
      {"C",
       {{"LE", "SU"}, {"IN", "SU"}, {"LI", "NT"}, {"HMC", "SU"}, {"GR", "BI"}, {"MA2", "SB"}},
       {"1.7 -- SB", "1.3 -- SU", "1.1 -- NT", "1.5 -- BI", "IN -- SU"}},
      // Lower case is the same option; of two languages the later in the list stands.
      {"a",
       {{"FR", "BI"}, {"IN", "NT"}, {"MA", "SU"}, {"FI", "BI"}, {"QU", "NT"}, {"BI", "SB"}},
       {"2.1 -- SU", "2.2 -- BI", "2.3 -- NT", "2.4 -- SB", "IN -- NT"}},
      {"B",
       {{"MA", "SU"}, {"QU", "NT"}, {"BI", "BI"}},
       {"2.3 -- NT", "2.4 -- BI", "2.1 -- SU", "::: -- :::", "::: -- :::"}},
      // A compulsory subject not taken shows that it is not.
      {"D", {{"LI", "SU"}}, {"1.1 -- SU", "1.3 -- :::", "::: -- :::", "::: -- :::", "::: -- :::"}},
      {"E", {{"LI", "SU"}, {"FR", "SU"}}, {"", "", "", "", "FR -- SU"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.opcion);
    const auto campos = acta.CalcularCampos(fila(d, c.junio, {}, c.opcion));
    EXPECT_EQ((QStringList{campos.value("AS1"), campos.value("AS2"), campos.value("AS3"),
                           campos.value("AS4"), campos.value("IDIOMA")}),
              c.esperado);
  }
  EXPECT_EQ(acta.CalcularCampos(fila(d, {{"LE", "nt"}})).value("LENGUA"), "NT");
  EXPECT_EQ(acta.CalcularCampos(fila(d, {{"LE", "nt"}})).value("FILO"), ":::");
}

TEST_F(ActaCouTest, CadaModoDeNotasImprimeLaNotaQueLeCorresponde) {
  const DatosActa base = preparar(true);
  struct Caso {
    int modo;  // 0 current, 1 passed earlier ones, 2 annul passed earlier ones
    const char *junio, *sept, *esperado;
  } casos[] = {
      {0, "NT", "in", "IN"}, {1, "NT", "IN", "nt"},  {1, "IN", "SU", "SU"},
      {1, "", "su", "SU"},   {2, "NT", "IN", "..."}, {2, "IN", "su", "SU"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.junio);
    DatosActa d = base;
    d.NotasActuales = c.modo == 0;
    d.NotasAprobadasAnt = c.modo == 1;
    d.AnularAprobadasAnt = c.modo == 2;
    TActaCou acta(p.Bases, d, 2025);
    EXPECT_EQ(acta.TextoNota(fila(d, {{"LE", c.junio}}, {{"LE", c.sept}}), "LE"), c.esperado);
  }
}

TEST_F(ActaCouTest, ConSegundaEvaluacionNoSalenLosQueAprobaronTodoEnLaPrimera) {
  EXPECT_TRUE(TieneActaImpresa(8));
  for (bool septiembre : {false, true}) {
    SCOPED_TRACE(septiembre);
    const DatosActa d = preparar(septiembre);
    auto acta = ConstruirActaImpresa(p.Bases, d, 2025, {}, 0);
    ASSERT_TRUE(acta);
    QStringList expedientes;
    for (const FilaActa& f : acta->Filas()) expedientes << f.value("EXPED");
    // Dora's mathematics has no grade in the first evaluation: she is still on the record.
    const QStringList esperados =
        septiembre ? QStringList{"0102", "0104"} : QStringList{"0101", "0102", "0103", "0104"};
    EXPECT_EQ(expedientes, esperados);
    // Always A4 landscape, whatever was asked.
    EXPECT_EQ(acta->Informe().page.paper, tav::report::PaperSize::A4);
    EXPECT_EQ(acta->Informe().page.orientation, tav::report::Orientation::Landscape);
    EXPECT_EQ(acta->Informe().page.margins, (tav::report::Margins{9, 8, 15, 8}));
    // Twelve subjects: drawn 14 / 5 x 15 + 40 = 82 high, grown to the fourth signature row.
    EXPECT_DOUBLE_EQ(acta->Informe().summary->height, 50 + 2 * 15 + 15);
  }
}

// A grade the level's scale does not have passes on this record, without a value: the record
// says so at its foot.
TEST_F(ActaCouTest, UnaCalificacionFueraDeLaEscalaApruebaSinValorYSeAvisa) {
  TActaCou acta(p.Bases, preparar(false), 2025);
  FilaActa& ana = acta.Marco().Filas()[0];
  ASSERT_EQ(ana.value("EXPED"), "0101");
  ana["JUNI1"] = "Z";
  acta.ConstruirActa();
  EXPECT_TRUE(acta.Marco().Avisos().join(' ').contains("«Z» (Arias Bueno, Ana (0101), LE)"))
      << acta.Marco().Avisos().join(' ').toStdString();
  EXPECT_EQ(acta.CalcularCampos(ana).value("GLOBALNUM"), "5,86");  // (48 - 7) / 7
}

// The subject codes: the form shows the defaults, OK writes the installation's copy and the next
// record reads it; Cancel writes nothing. The dialog's button opens the form by name.
TEST_F(ActaCouTest, LaDefinicionDeAsignaturasGuardaLosCodigosYElActaLosUsa) {
  const QString copia = QDir(p.PathTerminal).filePath("TAV32.INI");
  {
    TAsigCouForm f(p);
    EXPECT_EQ(f.windowTitle(), "Definición de asignaturas de COU");
    EXPECT_EQ(f.Edit11->text(), "LI");
    EXPECT_EQ(f.EditFil->text(), "FL");
    EXPECT_EQ(f.EditId4->text(), "IT");
    f.show();
    uitest::saveScreenshot(&f, "TAsigCouForm");
    f.EditLen->setText("XX");
    f.BitBtn2->click();
  }
  EXPECT_FALSE(QFile::exists(copia));
  {
    TAsigCouForm f(p);
    f.EditLen->setText("LI");  // Lengua is read from the literature column
    f.Edit11->setText("LITERA");
    f.BitBtn1->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
  }
  tav::core::IniFile ini(copia);
  EXPECT_EQ(ini.readString("ActasCOU", "Lengua"), "LI");
  EXPECT_EQ(ini.readString("ActasCOU", "Asig11"), "LITERA");
  EXPECT_EQ(ini.readString("ActasCOU", "Filosofía"), "FL");
  EXPECT_EQ(TAsigCouForm(p).Edit11->text(), "LITERA");
  const DatosActa d = preparar(false);
  TActaCou acta(p.Bases, d, 2025);
  EXPECT_EQ(acta.Codigos().materia(1, 1), "LITER");  // cut to five characters
  EXPECT_EQ(acta.CalcularCampos(fila(d, {{"LI", "SB"}, {"LE", "IN"}})).value("LENGUA"), "SB");

  create("NIVELES");
  create("NIVCUR");
  registrarFormularios(p.Formularios);
  TActa dialogo(p);
  bool abierto = false;
  QTimer::singleShot(50, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TAsigCouForm*>(w); f && f->isVisible()) {
        abierto = true;
        f->reject();
      }
  });
  dialogo.BotonDefCOU->click();
  EXPECT_TRUE(abierto);
  EXPECT_FALSE(messages().contains(tav::common::kNoDisponible));
}

TEST_F(ActaCouTest, ElActaEnPdfLlevaCadaColumnaYLasFirmas) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  auto acta = ConstruirActaImpresa(p.Bases, preparar(false), 2025, {}, 0);
  ASSERT_TRUE(acta);
  const tav::report::Document doc = acta->Paginas();
  const QString texto = informetest::textoPdf(doc);
  EXPECT_TRUE(informetest::enOrden(
      texto, {"ACTA DE CALIFICACION FINAL DE COU",
              "Grupo A",
              "Distrito:",
              "Madrid-Capital",
              "Centro:",
              "IES Cervantes",
              "Localidad:",
              "Alcalá",
              "Curso:",
              "2025/2026",
              "Apellidos y nombre",
              "50000101",
              "Arias Bueno, Ana",
              "NT",
              "IN -- NT",
              "NT",
              "A",
              "2.1 -- SB",
              "2.2 -- SU",
              "2.3 -- BI",
              "2.4 -- NT",
              "6,86",
              "Bien",
              "Universidad",
              "50000102",
              "Blanco Cano, Berta",
              "SU",
              "FR -- SU",
              "SU",
              "C",
              "1.7 -- SU",
              "1.3 -- SU",
              "1.1 -- NT",
              "1.5 -- IN",
              "Campos Díaz, Carlos",
              "Duro Elía, Dora",
              "2.1 --",
              "Diligencia",
              "Comprende 4 alumnos, desde Arias Bueno, Ana hasta Duro Elía, Dora",
              "Observaciones:",
              "EL DIRECTOR",
              "EL TUTOR",
              "Profesor de Lengua española",
              "Fdo.: Luis Díaz"}));
  EXPECT_FALSE(texto.contains("Suficiente BUP"));
  // Nothing runs off the paper.
  for (const tav::report::Page& pagina : doc.pages)
    for (const Texto& t : Textos(pagina)) {
      EXPECT_LE(t.caja.right(), 297 + 1e-6) << t.texto.toStdString();
      EXPECT_LE(t.caja.bottom(), 210 + 1e-6) << t.texto.toStdString();
    }
  QString error;
  EXPECT_TRUE(tav::report::exportPdf(doc, tavtest::binaryDir() + "/acta_cou.pdf", &error));
}

// Twenty-six subjects: the signatures go on in further rows of five below the fifth, inside the
// band and the paper, over nothing else; the warnings come below them.
TEST_F(ActaCouTest, LasFirmasDeMasDeVeintitresAsignaturasSiguenEnFilasNuevasSinPisarNada) {
  DatosActa d = preparar(false);
  for (int i = d.NumAsig + 1; i <= 26; ++i) {
    const QString cod = QStringLiteral("X%1").arg(i);
    d.AsigActa << cod;
    row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", QStringLiteral("Asignatura %1").arg(i)}});
  }
  d.NumAsig = 26;
  d.AsigPuntua = QVector<bool>(26, true);
  TActaCou acta(p.Bases, d, 2025, {"prueba de aviso"});
  acta.ConstruirActa();
  const tav::report::Document doc = acta.Marco().Paginas();
  const QList<Texto> textos = Textos(doc.pages.back());
  double inicio = -1, ultima = -1, aviso = -1;
  for (const Texto& t : textos) {
    if (t.texto == "Diligencia") inicio = t.caja.top();
    if (t.texto == "Profesor de Asignatura 26") ultima = t.caja.top();
    if (t.texto.startsWith("ATENCIÓN")) aviso = t.caja.top();
  }
  ASSERT_GE(inicio, 0);
  // Place 26 is slot 27: row 5, second column.
  EXPECT_DOUBLE_EQ(ultima - inicio, 50 - 5 + 5 * 15);
  EXPECT_GE(aviso, ultima + 15);
  EXPECT_TRUE(SinSolapes(textos, inicio, 210));
}

}  // namespace
}  // namespace actastest
