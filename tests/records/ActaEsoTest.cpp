// The ESO record on the small school of EscuelaActas.h: what its statistics box counts, the
// warnings it prints, and the record itself written to PDF and read back with pdftotext.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "BuildFolders.h"
#include "EscuelaActas.h"
#include "InformeTestSupport.h"
#include "common/AjustesPrograma.h"
#include "core/IniFile.h"
#include "records/ActaEso.h"
#include "records/ActasImpresas.h"
#include "records/PreparacionActa.h"
#include "report/Renderer.h"

namespace actastest {
namespace {

using namespace tav::records;

// The school, its teachers and the texts of the ESO record, besides the small school.
class ActaEsoTest : public EscuelaActas {
 protected:
  void SetUp() override {
    EscuelaActas::SetUp();
    centroYProfesores();
  }

  std::unique_ptr<TActaEso> acta(int tipo, const QString& grupo = "A", int areas = 0) {
    ResultadoPreparacion r = PrepararDatosActa(p.Bases, eleccion(tipo, grupo), datos);
    EXPECT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
    auto a = std::make_unique<TActaEso>(p.Bases, datos, 2025, r.avisos);
    a->ConstruirActa(areas);
    return a;
  }
  DatosActa datos;
};

TEST_F(ActaEsoTest, ElRecuadroCuentaCadaAlumnoYCadaAsignaturaComoSeCalculaAMano) {
  // Columns LEN, MAT, ACN, REL (REL does not count). Ana: LEN Suf, MAT Insuf, REL Exe, promoted
  // (the September PROMO wins); Blas: MAT not graded, ACN "Z" (not in the scale), REL Cnv; Eva:
  // LEN Sobres. Ungraded, exempt and validated cells count neither way.
  auto a = acta(4);
  const EstadisticaEso& e = a->Estadistica();
  EXPECT_EQ(e.alumnos, 3);
  EXPECT_EQ(e.promocionan, 1);
  EXPECT_EQ(e.noPromocionan, 0);
  EXPECT_EQ(e.promocionanConSuspensos, (std::array<int, 5>{0, 1, 0, 0, 0}));
  EXPECT_EQ(e.aprobados.mid(0, 5), (QVector<int>{2, 0, 0, 0, 0}));
  EXPECT_EQ(e.suspensos.mid(0, 5), (QVector<int>{0, 1, 1, 0, 0}));
  ASSERT_EQ(e.desconocidas.size(), 1);
  EXPECT_TRUE(e.desconocidas[0].startsWith("«Z»"));
  // The unknown code is printed as a warning on the record.
  EXPECT_TRUE(a->Marco().Avisos().join(" ").contains("«Z»"));

  // A group of two characters is a group of its own: only Dani, with LEN Notab.
  auto ab = acta(4, "AB");
  EXPECT_EQ(ab->Estadistica().alumnos, 1);
  EXPECT_EQ(ab->Estadistica().aprobados.mid(0, 2), (QVector<int>{1, 0}));
  EXPECT_EQ(ab->Estadistica().suspensos.mid(0, 2), (QVector<int>{0, 0}));
}

// The complementary record of the areas (here ACN, which only Blas takes) lists only their
// pupils, and the work table it leaves holds only them.
TEST_F(ActaEsoTest, LaComplementariaDejaSoloALosAlumnosDeLasAreas) {
  EleccionActa e = eleccion(4);
  e.diversificacion.lista = "ACN";
  e.diversificacion.imprimir = 2;
  const ResultadoPreparacion r = PrepararDatosActa(p.Bases, e, datos);
  ASSERT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
  ASSERT_EQ(tablaActa().size(), 3);
  TActaEso a(p.Bases, datos, 2025, r.avisos);
  a.ConstruirActa(2);
  QStringList quedan;
  for (const FilaActa& f : a.Marco().Filas()) quedan << f.value("NOMBREC");
  ASSERT_EQ(quedan.size(), 1);
  EXPECT_TRUE(quedan[0].contains("Blas")) << quedan[0].toStdString();
  tablaComoImpresa(a.Marco());
}

TEST_F(ActaEsoTest, UnaAsignaturaSinColumnaSeAvisaEnElActa) {
  auto a = acta(4);
  DatosActa mas = datos;
  for (int i = 0; i < 18; ++i) mas.AsigActa << QStringLiteral("X%1").arg(i);
  mas.NumAsig = int(mas.AsigActa.size());
  mas.AsigPuntua = QVector<bool>(mas.NumAsig, true);
  TActaEso grande(p.Bases, mas, 2025);
  grande.ConstruirActa(0);
  EXPECT_TRUE(grande.Marco().Avisos().join(" ").contains("X16, X17")) << grande.Marco().Avisos().join(" ").toStdString();
  // The same subjects fit the A3 record's thirty columns.
  mas.TipoActa = 16;
  TActaEso a3(p.Bases, mas, 2025);
  a3.ConstruirActa(0);
  EXPECT_FALSE(a3.Marco().Avisos().join(" ").contains("sin columna"));
}

TEST_F(ActaEsoTest, ElActaEnPdfLlevaSusCeldasYTodoCabeDentroDelPapel) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  struct Caso {
    int tipo;
    double ancho, alto;  // landscape paper
  };
  for (const Caso& c : {Caso{4, 297, 210}, Caso{16, 420, 297}}) {
    SCOPED_TRACE(c.tipo);
    auto a = acta(c.tipo);
    const tav::report::Document doc = a->Marco().Paginas();
    ASSERT_GE(doc.pages.size(), 1u);
    const QString texto = informetest::textoPdf(doc);
    // A summary that opens a page has no column header above it.
    EXPECT_EQ(texto.count("ALUMNOS"), 1);
    EXPECT_TRUE(informetest::enOrden(
        texto, {"ACTA DE EVALUACION FINAL", "TERCERO DE ESO", "Grupo: A", "Curso 2025/2026",
                "Centro: IES Cervantes", "Lengua", "Matemát", "ACN", "REL", "ALUMNOS",
                "García López, Ana", "Suf", "Insuf", ":::", "Exe", "P",
                "de Ruiz Sanz, Blas", ":::", "Z", "Cnv",
                "Vega Ríos, Eva", "Sobres", "Observaciones:", "EL DIRECTOR", "EL TUTOR",
                "Profesor de Matemáticas", "Fdo.: Luis Díaz", "Fdo.: Marta Gil",
                "Fdo.: Pedro Sanz", "ATENCIÓN", "«Z»"}));
    EXPECT_FALSE(texto.contains("Alba Gil"));  // withdrawn
    EXPECT_FALSE(texto.contains("Mora Paz"));  // group AB
    // Every text and line lies inside the paper, signatures and warnings included.
    for (const tav::report::Page& pagina : doc.pages)
    for (const auto& item : pagina.items) {
      QRectF r;
      if (auto* t = std::get_if<tav::report::TextItem>(&item)) r = t->rect;
      else if (auto* l = std::get_if<tav::report::LineItem>(&item)) r = QRectF(l->from, l->to);
      else continue;
      EXPECT_LE(r.right(), c.ancho + 1e-6)
          << (std::get_if<tav::report::TextItem>(&item)
                  ? std::get<tav::report::TextItem>(item).lines.join("|").toStdString()
                  : "línea");
      EXPECT_LE(r.bottom(), c.alto + 1e-6);
    }
    tav::report::renderPageImage(doc, 0, 100)
        .save(tavtest::binaryDir() + QStringLiteral("/acta_eso_%1.png").arg(c.tipo));
  }
}

// A text the school changed in "Textos de actas" (written into the installation's copy) is the
// one the record prints; the shipped file keeps its own.
TEST_F(ActaEsoTest, ElActaImprimeLosTextosQueElCentroCambio) {
  tav::common::AjustesPrograma::de(p, tav::common::kTextosIni)
      .writeString("ACTAESO", "T1", "ACTA FINAL DEL CENTRO");
  const tav::report::Document doc = acta(4)->Marco().Paginas();
  QStringList textos;
  for (const tav::report::Page& pagina : doc.pages)
    for (const auto& item : pagina.items)
      if (auto* t = std::get_if<tav::report::TextItem>(&item)) textos << t->lines.join(' ');
  EXPECT_TRUE(textos.contains("ACTA FINAL DEL CENTRO"));
  EXPECT_FALSE(textos.contains("ACTA DE EVALUACION FINAL"));
  EXPECT_EQ(tav::core::IniFile(p.PathPrograma + "TEXTOS.INI").readString("ACTAESO", "T1"),
            "ACTA DE EVALUACION FINAL");
}

TEST_F(ActaEsoTest, LasFirmasQueNoCabenEnLaRejillaSiguenEnFilasNuevasSinPisarNada) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  // Twenty-five teachers of MAT in the group: on A3 (six signatures a row, by teacher) they take
  // five rows, more than the summary is drawn for.
  for (int i = 10; i < 35; ++i) {
    const QString clave = QStringLiteral("Q%1").arg(i);
    row("PROFESOR", {{"CLAVE", clave}, {"NOMBRE", QStringLiteral("Docente %1").arg(i)}});
    row("PROFASIG", {{"CLAVE", clave}, {"ASIGNATURA", "MAT"}, {"TURNO", "D"}, {"NIVEL", "ESO"},
                     {"CURSO", "3"}, {"GRUPO", "A"}});
  }
  auto a = acta(16);
  const tav::report::Document doc = a->Marco().Paginas();
  const QString texto = informetest::textoPdf(doc);
  EXPECT_TRUE(informetest::enOrden(texto, {"Fdo.: Docente 10", "Fdo.: Docente 34", "ATENCIÓN"}));
  double ultimaFirma = 0, aviso = 0;
  for (const tav::report::Page& pagina : doc.pages)
    for (const auto& item : pagina.items)
      if (auto* t = std::get_if<tav::report::TextItem>(&item)) {
        EXPECT_LE(t->rect.bottom(), 297 + 1e-6) << t->lines.join("|").toStdString();
        if (t->lines.join("") == "Fdo.: Docente 34") ultimaFirma = t->rect.bottom();
        if (t->lines.join("").startsWith("ATENCIÓN")) aviso = t->rect.top();
      }
  EXPECT_GT(ultimaFirma, 0);
  EXPECT_GE(aviso, ultimaFirma);
}

TEST_F(ActaEsoTest, CadaTipoDaSuActaEnSuPapelConLosAvisosDeLaPreparacion) {
  struct Caso {
    int tipo;
    tav::report::PaperSize papel;
  };
  const Caso casos[] = {{2, tav::report::PaperSize::A4},  {5, tav::report::PaperSize::A4},
                        {14, tav::report::PaperSize::A3}, {17, tav::report::PaperSize::A3},
                        {6, tav::report::PaperSize::A4},  {19, tav::report::PaperSize::A3},
                        {27, tav::report::PaperSize::A4}};
  PrepararDatosActa(p.Bases, eleccion(4), datos);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    DatosActa d = datos;
    d.TipoActa = c.tipo;
    auto acta = ConstruirActaImpresa(p.Bases, d, 2025, {"Ana: sin columna: FRA"}, 0,
                                     [](const QString&) {});
    ASSERT_TRUE(acta);
    EXPECT_EQ(acta->Informe().page.paper, c.papel);
    EXPECT_EQ(acta->Informe().page.orientation, tav::report::Orientation::Landscape);
    EXPECT_EQ(acta->Informe().page.margins, (tav::report::Margins{9, 8, 15, 8}));
    // What the preparation could not place is printed on the record itself (the warning may
    // run over to a last page).
    QStringList textos;
    for (const tav::report::Page& pagina : acta->Paginas().pages) textos << pagina.texts();
    EXPECT_TRUE(textos.join(" ").contains("Ana: sin columna: FRA"));
  }
  for (int tipo : {100}) EXPECT_FALSE(TieneActaImpresa(tipo)) << tipo;

  // The frame's own paper: index 0 is A4, and the margins follow the orientation.
  DatosActa d = datos;
  d.TamanoPapel = 0;
  d.Orientacion = 0;
  MarcoActa vertical(p.Bases, d, "ACTAESO", 2025);
  EXPECT_EQ(vertical.Informe().page.paper, tav::report::PaperSize::A4);
  EXPECT_EQ(vertical.Informe().page.margins, (tav::report::Margins{9, 8, 9, 15}));
  d.TamanoPapel = 1;
  d.Orientacion = 1;
  MarcoActa apaisado(p.Bases, d, "ACTAESO", 2025);
  EXPECT_EQ(apaisado.Informe().page.paper, tav::report::PaperSize::A3);
  EXPECT_EQ(apaisado.Informe().page.margins, (tav::report::Margins{9, 8, 15, 8}));
}

}  // namespace
}  // namespace actastest
