// The pending-subjects record on the school of EscuelaBupPend.h: which pupils it keeps (and the
// work table left packed with them), the one grade kind it prints, each cell under the grade
// modes, the group column, the closing block with lines to sign, and the record in PDF.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "BuildFolders.h"
#include "EscuelaBupPend.h"
#include "InformeTestSupport.h"
#include "dbf/Table.h"
#include "records/ActaBup.h"
#include "records/ActaPend.h"
#include "records/ActasImpresas.h"
#include "records/TablaActa.h"
#include "report/Renderer.h"

namespace actastest {
namespace {

using namespace tav::records;
namespace rp = tav::report;

class ActaPendTest : public EscuelaBupPend {
 protected:
  std::unique_ptr<TActaPend> acta(int modo, const QString& grupo = "A") {
    ResultadoPreparacion r = preparar(eleccionBupPend(9, modo, grupo));
    auto a = std::make_unique<TActaPend>(p.Bases, datos, 2025, r.avisos);
    a->ConstruirActa();
    return a;
  }
  static QStringList expedientes(const MarcoActa& m) {
    QStringList out;
    for (const FilaActa& f : m.Filas()) out << f.value("EXPED");
    return out;
  }
  static QString celda(TActaPend& a, const QString& exped, const QString& campo) {
    for (const FilaActa& f : a.Marco().Filas())
      if (f.value("EXPED") == exped) return a.Marco().Calculado(campo, f);
    return QStringLiteral("<sin fila>");
  }
};

TEST_F(ActaPendTest, SoloQuedanLosAlumnosConAsignaturasDeLaActaPendientesYLaTablaQuedaCompactada) {
  // Blas has nothing pending, Dani only a subject of another course and an annulled one; Eva's
  // pending subject has no grade and keeps her; Fede is of group B; Carmen is withdrawn.
  struct Caso {
    const char* grupo;
    QStringList constructor, quedan;
  } casos[] = {
      {"A", {"0001", "0002", "0005"}, {"0001", "0005"}},
      {"", {"0001", "0002", "0004", "0005", "0006"}, {"0001", "0005", "0006"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.grupo);
    preparar(eleccionBupPend(9, 0, c.grupo));
    QStringList antes = tablaActa().keys();
    EXPECT_EQ(antes, c.constructor);
    TActaPend a(p.Bases, datos, 2025);
    a.ConstruirActa();
    QStringList impresos = expedientes(a.Marco());
    impresos.sort();
    EXPECT_EQ(impresos, c.quedan);
    // The work table left in the workstation folder is the record's, without deleted rows.
    EXPECT_EQ(tablaActa().keys(), c.quedan);
    auto t = tav::dbf::Table::open(path("TEMPACTA", FolderKind::Workstation),
                                   {tav::dbf::OpenMode::ReadOnly});
    EXPECT_EQ(int(t->recordCount()), c.quedan.size());
  }
}

TEST_F(ActaPendTest, SoloQuedaFueraQuienAproboTodasSusPendientesEnLaEvaluacionAnterior) {
  // Pupils of ESO 3 A with LEN pending from course 2 and these pending grades in the Primera.
  struct Caso {
    const char* exped;
    std::vector<std::pair<const char*, const char*>> notas;
    bool enElActa;
  } casos[] = {
      {"0011", {{"LEN", "5"}}, false},
      {"0012", {{"LEN", "1"}}, true},
      {"0013", {{"LEN", ""}}, true},
      {"0014", {{"LEN", "Q"}}, true},
      {"0015", {}, true},
  };
  for (const Caso& c : casos) {
    alumno(c.exped, "A", "Prueba", c.exped, "X");
    pendiente(c.exped, "LEN", "2");
    for (const auto& [asig, nota] : c.notas) notaPendiente(c.exped, "1", asig, "2", nota);
  }
  preparar(eleccionBupPend(9, 0));
  const auto filas = tablaActa();
  for (const Caso& c : casos) EXPECT_EQ(filas.contains(c.exped), c.enElActa) << c.exped;
}

TEST_F(ActaPendTest, UnaSolaNotaPorAsignaturaDigaLoQueDiganLosInterruptores) {
  struct Caso {
    bool I, II, III;
  } casos[] = {{false, false, false}, {false, true, true}, {true, true, true}};
  for (const Caso& c : casos) {
    EleccionActa e = eleccionBupPend(9, 0);
    e.NotaI = c.I;
    e.NotaII = c.II;
    e.NotaIII = c.III;
    preparar(e);
    TActaPend a(p.Bases, datos, 2025);
    a.ConstruirActa();
    // Columns LEN and MAT.
    EXPECT_EQ(Campos(*a.Informe().detail), (QStringList{"NOMBREC", "GRUPO", "NOTA11", "NOTA21"}));
    int titulos = 0;
    for (const rp::Element& el : a.Informe().columnHeader->elements) {
      EXPECT_FALSE(el.text == "N2" || el.text == "N3");
      if (el.text == "N1") {
        ++titulos;
        EXPECT_DOUBLE_EQ(el.rect.height(), 6);
        EXPECT_LE(el.rect.bottom(), a.Informe().columnHeader->height);
      }
    }
    EXPECT_EQ(titulos, 2);
  }
}

TEST_F(ActaPendTest, CadaModoDeNotasMuestraLaCeldaDeLaPendiente) {
  // NOTA11 LEN, NOTA21 MAT. Ana: LEN without grade now, Insuf before; MAT Insuf now, Suf before.
  // Grades are cut at three characters by the builder.
  struct Caso {
    int modo;
    const char* exped;
    const char* campo;
    const char* esperado;
  } casos[] = {
      {0, "0001", "NOTA11", ""},  // pending without a grade: empty, not ":::"
      {0, "0001", "NOTA21", "INS"},
      {0, "0005", "NOTA11", ":::"},  // Eva has LEN of course 3, not pending
      {0, "0005", "NOTA21", ""},
      {0, "0006", "NOTA11", "NOT"},
      {0, "0006", "GRUPO", "B"},
      {0, "0001", "GRUPO", "A"},
      {1, "0001", "NOTA21", "suf"},
      {1, "0001", "NOTA11", ""},  // "Ins" is Insuf cut: it failed, nothing replaces the cell
      {1, "0005", "NOTA11", ":::"},
      {2, "0001", "NOTA21", "..."},
      {2, "0001", "NOTA11", ""},
      {2, "0006", "NOTA11", "NOT"},
  };
  std::unique_ptr<TActaPend> actas[3];
  for (int modo = 0; modo < 3; ++modo) actas[modo] = acta(modo, "");
  for (const Caso& c : casos)
    EXPECT_EQ(celda(*actas[c.modo], c.exped, c.campo), c.esperado)
        << c.modo << " " << c.exped << " " << c.campo;
}

TEST(GrupoDeFila, LosCaracteresDiezYOnceDeTncg) {
  const std::pair<const char*, const char*> casos[] = {
      {"DESO  3  A", "A"}, {"DESO  3  AB", "AB"}, {"NBACH 1  C", "C"}, {"DESO  3", ""}};
  for (const auto& [tncg, grupo] : casos) EXPECT_EQ(GrupoDeFila({{"TNCG", tncg}}), grupo) << tncg;
}

TEST_F(ActaPendTest, ElCierreDejaLineasParaFirmarYCabeEnSuBanda) {
  struct Caso {
    int orientacion, columnas;
  } casos[] = {{0, 3}, {1, 4}};
  for (const Caso& c : casos) {
    EleccionActa e = eleccionBupPend(9, 0);
    e.Orientacion = c.orientacion;
    preparar(e);
    TActaPend a(p.Bases, datos, 2025);
    a.ConstruirActa();
    const rp::Band& s = *a.Informe().summary;
    EXPECT_EQ(ColumnasDeFirmas(a.Informe().page), c.columnas);
    // One row of two subjects: 1 x 16 + 40 = 56, but its signature line ends at 56 + 10 + 5.
    EXPECT_DOUBLE_EQ(s.height, 71);
    for (const rp::Element& el : s.elements)
      EXPECT_LE(el.rect.bottom(), s.height + 1e-9) << el.text.toStdString();
    EXPECT_TRUE(Etiqueta(s, "Alumnos: 2 desde García López, Ana hasta Vega Ríos, Eva"));
    // The director is named; the tutor and the teachers sign on a line with no name.
    const rp::Element* director = Etiqueta(s, "Fdo.: Luis Díaz");
    ASSERT_TRUE(director);
    EXPECT_TRUE(director->frame.bottom);
    const rp::Element* mat = Etiqueta(s, "Profesor de Matemáticas");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->rect.topLeft(), QPointF(62, 56));
    EXPECT_FALSE(mat->frame.bottom);
    int lineas = 0;
    for (const rp::Element& el : s.elements) {
      EXPECT_FALSE(el.text.contains("Marta Gil") || el.text.contains("Pedro Sanz"));
      if (el.text == "Fdo.: ") {
        EXPECT_TRUE(el.frame.bottom);
        ++lineas;
      }
    }
    EXPECT_EQ(lineas, 3);  // the tutor's, LEN's and MAT's
  }
}

TEST_F(ActaPendTest, SinAlumnosConPendientesSoloQuedanLaCabeceraYElCierre) {
  // The columns of group A over group AB, where Dani has none of them pending.
  preparar(eleccionBupPend(9, 0));
  datos.Grupo = "AB";
  GenerarActaPendientes(p.Bases, datos);
  ASSERT_EQ(tablaActa().keys(), QStringList{"0004"});
  TActaPend a(p.Bases, datos, 2025);
  a.ConstruirActa();
  EXPECT_TRUE(a.Marco().Filas().isEmpty());
  const QString texto = informetest::textoPdf(a.Marco().Paginas());
  EXPECT_TRUE(informetest::enOrden(texto, {"ACTA DE PENDIENTES", "Alumnos: 0", "EL DIRECTOR"}));
  EXPECT_FALSE(texto.contains("Apellidos y nombre"));
}

TEST_F(ActaPendTest, ElActaEnPdf) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_TRUE(TieneActaImpresa(9));
  EleccionActa e = eleccionBupPend(9, 1, "");
  e.Orientacion = 1;
  const ResultadoPreparacion r = preparar(e);
  const auto acta = ConstruirActaImpresa(p.Bases, datos, 2025, r.avisos, 0);
  ASSERT_TRUE(acta);
  const rp::Document doc = acta->Paginas();
  EXPECT_TRUE(informetest::enOrden(informetest::textoPdf(doc), {"ACTA DE PENDIENTES",
                                                                "Centro: IES Cervantes",
                                                                "Grupo:",
                                                                "Pendientes de: 2",
                                                                "Evaluación: Final",
                                                                "Fecha: 20/6/2027",
                                                                "Apellidos y nombre",
                                                                "Grupo",
                                                                "Lengua",
                                                                "Matemáticas",
                                                                "N1",
                                                                "N1",
                                                                "García López, Ana",
                                                                "A",
                                                                "suf",
                                                                "Soto Luna, Fede",
                                                                "B",
                                                                "NOT",
                                                                ":::",
                                                                "Vega Ríos, Eva",
                                                                "A",
                                                                ":::",
                                                                "Alumnos: 3",
                                                                "Observaciones:",
                                                                "EL DIRECTOR",
                                                                "EL TUTOR",
                                                                "Fdo.: Luis Díaz",
                                                                "Profesor de Lengua",
                                                                "Profesor de Matemáticas"}));
  for (const rp::Page& pagina : doc.pages)
    for (const auto& item : pagina.items)
      if (auto* t = std::get_if<rp::TextItem>(&item)) {
        EXPECT_LE(t->rect.right(), 297 + 1e-6) << t->lines.join("|").toStdString();
      }
  rp::renderPageImage(doc, 0, 60).save(tavtest::binaryDir() + "/acta_pend.png");
}

}  // namespace
}  // namespace actastest
