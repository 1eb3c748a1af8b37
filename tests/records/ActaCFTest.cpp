// The vocational-training records on the class CFGM 1 A of EscuelaCouCF.h: the proposal for the
// diploma and the final mark, the pupils each kind keeps, the records it refuses to make, the
// grid and the legend, and the records in PDF read back with pdftotext.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

#include "BuildFolders.h"
#include "EscuelaCouCF.h"
#include "InformeTestSupport.h"
#include "records/ActaCF.h"
#include "records/ActasImpresas.h"
#include "records/PreparacionActa.h"
#include "records/TActa.h"
#include "records/TablaActa.h"
#include "report/Renderer.h"
#include "report/TextMeasure.h"

namespace actastest {
namespace {

using namespace tav::records;
// A module's grades in the ordinary, extraordinary, ordinary final and extraordinary final
// periods; a module not named is one the pupil does not take.
using Notas = QMap<QString, QStringList>;

class ActaCFTest : public EscuelaCouCF {
 protected:
  void SetUp() override {
    EscuelaCouCF::SetUp();
    QFile ini(p.PathPrograma + "TAV32.INI");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QString::fromUtf8("[ActasCF]\r\nCiclo=Gestión administrativa\r\nGrado=Medio\r\n"
                                "FechaInicio=15/09/2025\r\nRealDecreto=1631/2009\r\n")
                  .toLatin1());
  }
  DatosActa preparar(int tipo, int orientacion = 1) {
    DatosActa d;
    EleccionActa e = eleccionCiclo(tipo);
    e.Orientacion = orientacion;
    const ResultadoPreparacion r = PrepararDatosActa(p.Bases, e, d);
    EXPECT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
    return d;
  }
  static FilaActa fila(const DatosActa& d, const QString& exped, const Notas& notas) {
    FilaActa f;
    f["EXPED"] = exped;
    const char* periodos[] = {"JUNI", "SEPT", "ORDFIN", "EXTRAFIN"};
    for (int n = 1; n <= d.NumAsig; ++n)
      for (int k = 0; k < 4; ++k)
        f[QString::fromLatin1(periodos[k]) + QString::number(n)] =
            notas.contains(d.asignatura(n)) ? notas.value(d.asignatura(n)).value(k) : kNoCursa;
    return f;
  }
  // The record each kind makes of the class; none when it refused, with the refusal's message.
  std::unique_ptr<MarcoActa> acta(int tipo, QString* rechazo = nullptr, int orientacion = 1) {
    auto a = ConstruirActaImpresa(p.Bases, preparar(tipo, orientacion), 2025, {}, 0);
    if (!a || a->Rechazo().isEmpty()) return a;
    if (rechazo) *rechazo = a->Rechazo();
    return nullptr;
  }
  static QStringList expedientes(const MarcoActa& m) {
    QStringList out;
    for (const FilaActa& f : m.Filas()) out << f.value("EXPED");
    return out;
  }
};

TEST_F(ActaCFTest, LaPropuestaDeTituloYLaNotaFinalDelCiclo) {
  const DatosActa d12 = preparar(12);
  ASSERT_EQ(d12.AsigActa, (QStringList{"M1", "M2", "M3", "M4", "M5", "FCT"}));
  const DatosActa d13 = preparar(13);
  TActaCF ordinaria(p.Bases, d12, 2025), extraordinaria(p.Bases, d13, 2025);
  const Notas cinco{{"M1", {"6"}}, {"M2", {"7"}}, {"M3", {"8"}}, {"M4", {"5"}}, {"M5", {"9"}}};
  const auto con = [](Notas n, const QString& modulo, const QStringList& notas) {
    n[modulo] = notas;
    return n;
  };
  struct Caso {
    const char* caso;
    TActaCF* acta;
    const char* exped;
    Notas notas;
    const char *titulo, *nota;
  };
  const Caso casos[] = {
      // Luis's earlier mean 7 over 6 marks: (6 x 7 + 35) / 11.
      {"con media anterior", &ordinaria, "0201", con(cinco, "FCT", {"", "", "AP"}), "SI", "7,0"},
      {"FCT no apta", &ordinaria, "0201", con(cinco, "FCT", {"", "", "NA"}), "NO", "--"},
      {"FCT sin nota", &ordinaria, "0201", con(cinco, "FCT", {}), "NO", "--"},
      // A module never graded is left out of the mark, not counted as -1.
      {"módulo sin nota",
       &ordinaria,
       "0202",
       {{"M1", {"6"}},
        {"M2", {"3", "5"}},
        {"M3", {"7"}},
        {"M4", {"6"}},
        {"M5", {}},
        {"FCT", {"", "", "AP"}}},
       "SI",
       "6,0"},
      {"módulo suspendido en todas", &ordinaria, "9999",
       con(con(cinco, "M5", {"3", "3", "3"}), "FCT", {"", "", "AP"}), "SI", "5,2"},
      {"módulo exento", &ordinaria, "9999",
       con(con(cinco, "M5", {"Exe", "Exe", "Exe"}), "FCT", {"", "", "AP"}), "SI", "6,5"},
      {"sin módulos ni media anterior", &ordinaria, "9999", {{"FCT", {"", "", "AP"}}}, "SI", "--"},
      {"aprobado en la extraordinaria final",
       &extraordinaria,
       "9999",
       {{"M1", {"3", "3", "3", "6"}}, {"FCT", {"", "", "NA", "AP"}}},
       "SI",
       "6,0"},
      // Each end-of-cycle record reads the work placement of its own period.
      {"FCT apta solo en la ordinaria final",
       &extraordinaria,
       "9999",
       {{"M1", {"6"}}, {"FCT", {"", "", "AP"}}},
       "NO",
       "--"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    const DatosActa& d = c.acta == &ordinaria ? d12 : d13;
    const auto campos = c.acta->CalcularCampos(fila(d, c.exped, c.notas));
    EXPECT_EQ(campos.value("PROPTITCALC"), c.titulo);
    EXPECT_EQ(campos.value("NOTAFINCALC"), c.nota);
    EXPECT_EQ(campos.value("PROMOCALC"), "");
  }
}

TEST_F(ActaCFTest, CadaTipoRecogeASusAlumnosConSuConvocatoriaYSuPromocion) {
  struct Caso {
    int tipo;
    QStringList alumnos;
    const char* promo;  // of the first pupil
    const char* nota2;  // the first pupil's M2 in the kind's period
  } casos[] = {
      {10, {"0201", "0202", "0203", "0204"}, "Promociona a F.C.T.", "7"},
      // The extraordinary one: only who failed something in the ordinary period.
      {11, {"0202"}, "Promociona a F.C.T.", "5"},
      // The end of cycle: who promoted to the work placement in June or September...
      {12, {"0201", "0202", "0204"}, "", ""},
      // ... and, in the extraordinary one, did not pass it in the ordinary end of cycle (Marta's
      // placement has no grade there: she is not taken as having passed it).
      {13, {"0202"}, "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    EXPECT_TRUE(TieneActaImpresa(c.tipo));
    auto m = acta(c.tipo);
    ASSERT_TRUE(m);
    EXPECT_EQ(expedientes(*m), c.alumnos);
    const tav::report::Document doc = m->Paginas();
    const QStringList textos = doc.pages.front().texts();
    if (*c.promo) {
      EXPECT_TRUE(textos.contains(c.promo)) << textos.join('|').toStdString();
    }
    // The cell of M2 (record code MP02) of the first pupil.
    TActaCF forma(p.Bases, preparar(c.tipo), 2025);
    EXPECT_EQ(forma.CalcularCampos(m->Filas().front()).value("NOTA21"), c.nota2);
  }
}

TEST_F(ActaCFTest, SinPromocionAFctOConMasDeCatorceModulosNoSeHaceElActa) {
  QString rechazo;
  // No promotion code mentions the work placement: the end-of-cycle records cannot choose
  // their pupils.
  create("PROMO");
  row("PROMO", {{"CODIGO", "P"}, {"DESCRIPCIO", "Promociona"}});
  for (int tipo : {12, 13}) {
    SCOPED_TRACE(tipo);
    rechazo.clear();
    EXPECT_FALSE(acta(tipo, &rechazo));
    EXPECT_TRUE(rechazo.contains("FCT")) << rechazo.toStdString();
  }
  for (int tipo : {10, 11}) EXPECT_TRUE(acta(tipo)) << tipo;

  // Fourteen modules and the placement fit; a fifteenth module does not.
  for (int i = 6; i <= 15; ++i) {
    const QString m = QStringLiteral("M%1").arg(i);
    modulo(m, "X", 10 + i);
    row("ALUMASG", {{"EXPED", "0201"}, {"ASIG", m}});
    if (i == 14) {
      auto catorce = acta(10, &rechazo);
      ASSERT_TRUE(catorce);
      EXPECT_EQ(catorce->datos().NumAsig, 15);
    }
  }
  rechazo.clear();
  EXPECT_FALSE(acta(10, &rechazo));
  EXPECT_TRUE(rechazo.contains("M15")) << rechazo.toStdString();
  EXPECT_FALSE(rechazo.contains("M14"));
}

TEST_F(ActaCFTest, LaRejillaLlenaElAnchoUtilYLaLeyendaListaCadaCodigoUnaVez) {
  struct Caso {
    int orientacion;
    double modulo, derecha;  // module column; right edge of the last column on the paper
  } casos[] = {{1, (297.0 - 24 - 145) / 14, 297 - 15}, {0, (210.0 - 18 - 145) / 14, 210 - 9}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.orientacion);
    TActaCF forma(p.Bases, preparar(10, c.orientacion), 2025);
    EXPECT_NEAR(forma.AnchoModulo(), c.modulo, 1e-9);
    ASSERT_TRUE(forma.ConstruirActa().isEmpty());
    const tav::report::Document doc = forma.Marco().Paginas();
    int titulos = 0;  // its text lies inside its frame, 0.5 from the right line
    for (const auto& item : doc.pages.front().items)
      if (auto* t = std::get_if<tav::report::TextItem>(&item);
          t && t->lines.join(' ') == "Nota final") {
        EXPECT_NEAR(t->rect.right() + 0.5, c.derecha, 1e-6);
        ++titulos;
      }
    EXPECT_EQ(titulos, 1);
  }
  // The same module listed twice in the study plan, and a module of another course.
  row("ASIGCUR", {{"NIV_CUR", "CFGM1"},
                  {"CODASIG", "M2"},
                  {"COD_NIVEL", "CFGM"},
                  {"ID_CURSO", "1"},
                  {"COD_ACTA", "MP02"},
                  {"NIVCURASIG", "CFGM1M2"}});
  row("ASIGCUR", {{"NIV_CUR", "CFGM2"},
                  {"CODASIG", "M9"},
                  {"COD_NIVEL", "CFGM"},
                  {"ID_CURSO", "2"},
                  {"COD_ACTA", "MP09"},
                  {"NIVCURASIG", "CFGM2M9"}});
  TActaCF forma(p.Bases, preparar(10), 2025);
  EXPECT_EQ(forma.Leyenda(),
            " A -Módulo 1    FCT -Formación en centros de trabajo    MP02 -Módulo 2    "
            "MP03 -Módulo 3    MP04 -Módulo 4    MP05 -Módulo 5    ");
}

TEST_F(ActaCFTest, LasActasEnPdfLlevanSusCeldasYSuCabeceraAlineada) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  {
    auto m = acta(10);
    ASSERT_TRUE(m);
    const tav::report::Document doc = m->Paginas();
    const QString texto = informetest::textoPdf(doc);
    EXPECT_TRUE(informetest::enOrden(
        texto, {"ACTA ORDINARIA",
                "Ciclo formativo: Gestión administrativa",
                "Real Decreto: 1631/2009",
                "Grado: Medio",
                "Turno: D",
                "Curso: 1",
                "Grupo: A",
                "Curso académico: 2025-2026",
                "Fecha de inicio: 15/09/2025",
                "Centro: IES Cervantes",
                "Localidad: Alcalá",
                "Alumno",
                "A",
                "MP02",
                "MP03",
                "MP04",
                "MP05",
                "FCT",
                "Promoción",
                "Prop. título",
                "Nota final",
                "Alonso Bravo, Luis",
                "6",
                "7",
                "8",
                "5",
                "9",
                "Promociona a F.C.T.",
                "Cano Díaz, Marta",
                "6",
                "3",
                "7",
                "6",
                "Repite",
                "Esteve Gil, Pau",
                "Ferrer Hoz, Nerea",
                "Comprende 4 alumnos, desde Alonso Bravo, Luis hasta Ferrer Hoz, Nerea",
                "Observaciones:",
                "EL DIRECTOR",
                "EL TUTOR",
                "Fdo.: Luis Díaz",
                "Fdo.: Rosa Vidal",
                "Profesor de Módulo 1",
                "A -Módulo 1",
                "FCT -Formación en centros de trabajo"}));
    // Each value starts where its caption's text ends; the school year ends at the right margin.
    QHash<QString, QRectF> cajas;
    for (const auto& item : doc.pages.front().items)
      if (auto* t = std::get_if<tav::report::TextItem>(&item))
        cajas[t->lines.join(' ').trimmed()] = t->rect;
    const tav::report::TextMeasure medida;
    tav::report::FontSpec arial12;
    arial12.size = 12;
    EXPECT_NEAR(cajas["Gestión administrativa"].left(),
                cajas["Ciclo formativo:"].left() + medida.widthMm(arial12, "Ciclo formativo: "),
                1e-6);
    EXPECT_GT(cajas["Turno:"].left(),
              cajas["Medio"].left() + medida.widthMm({.size = 12, .bold = true}, "Medio"));
    EXPECT_NEAR(cajas["2025-2026"].right(), 297 - 15, 1e-6);
    QString error;
    EXPECT_TRUE(tav::report::exportPdf(doc, tavtest::binaryDir() + "/acta_cf_10.pdf", &error));
  }
  auto m = acta(12);
  ASSERT_TRUE(m);
  const tav::report::Document doc = m->Paginas();
  const QString texto = informetest::textoPdf(doc);
  EXPECT_TRUE(informetest::enOrden(
      texto, {"ACTA ORDINARIA FINAL DE CICLO", "Alonso Bravo, Luis", "AP", "SI", "7,0",
              "Cano Díaz, Marta", "NO", "--", "Ferrer Hoz, Nerea", "AP", "SI", "7,0"}));
  EXPECT_FALSE(texto.contains("Esteve Gil"));
  // The signatures need more rows than the band is drawn for: they grow it, over nothing else
  // and above the legend at the foot.
  const QList<Texto> textos = Textos(doc.pages.back());
  double inicio = -1;
  for (const Texto& t : textos)
    if (t.texto.startsWith("Comprende")) inicio = t.caja.top();
  ASSERT_GE(inicio, 0);
  EXPECT_TRUE(SinSolapes(textos, inicio, 210));
  for (const tav::report::Page& pagina : doc.pages)
    for (const auto& item : pagina.items)
      if (auto* t = std::get_if<tav::report::TextItem>(&item)) {
        EXPECT_LE(t->rect.right(), 297 + 1e-6) << t->lines.join('|').toStdString();
        EXPECT_LE(t->rect.bottom(), 210 + 1e-6) << t->lines.join('|').toStdString();
      }
  QString error;
  EXPECT_TRUE(tav::report::exportPdf(doc, tavtest::binaryDir() + "/acta_cf_12.pdf", &error));
}

// From the dialog: a refused record shows why, once, and nothing is previewed or printed.
TEST_F(ActaCFTest, ElDialogoDiceElRechazoDelActaYNoLaMuestra) {
  create("NIVELES");
  create("NIVCUR");
  row("NIVELES", {{"NIVELES", "CFGM"}});
  row("NIVCUR", {{"NIVEL", "CFGM"}, {"CURSO", "1"}, {"NIVCURSO", "CFGM 1"}});
  create("PROMO");
  row("PROMO", {{"CODIGO", "P"}, {"DESCRIPCIO", "Promociona"}});
  TActa f(p);
  f.ComboBoxTipo->setCurrentIndex(11);  // kind 12
  emit f.ComboBoxTipo->activated(11);
  f.TurnoEdit->setText("D");
  f.ComboBoxNiveles->setCurrentText("CFGM");
  f.CursoBoxEdit->setCurrentText("1");
  f.GrupoBoxEdit->setCurrentText("A");
  f.DBLookUpEvalJunio->setCurrentText("Ordinaria");
  f.DBLookupEvOrdFin->setCurrentText("Ordinaria final");
  f.BotonImprimir->click();
  ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
  EXPECT_TRUE(messages()[0].contains("FCT"));
  EXPECT_EQ(f.Datos().TipoActa, 12);
}

}  // namespace
}  // namespace actastest
