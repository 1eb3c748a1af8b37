// The configurable record on the school of EscuelaBupPend.h: the widths its grid takes from the
// paper, the grade kinds it prints, each cell under the three grade modes, the closing block and
// its signature grid, and the record written to PDF and read back with pdftotext.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "BuildFolders.h"
#include "EscuelaBupPend.h"
#include "InformeTestSupport.h"
#include "records/ActaBup.h"
#include "records/ActasImpresas.h"
#include "report/Renderer.h"

namespace actastest {
namespace {

using namespace tav::records;
namespace rp = tav::report;

class ActaBupTest : public EscuelaBupPend {
 protected:
  std::unique_ptr<TActaBup> acta(int modo, bool I = true, bool II = true, bool III = false) {
    EleccionActa e = eleccionBupPend(1, modo);
    e.NotaI = I;
    e.NotaII = II;
    e.NotaIII = III;
    ResultadoPreparacion r = preparar(e);
    auto a = std::make_unique<TActaBup>(p.Bases, datos, 2025, r.avisos);
    a->ConstruirActa();
    return a;
  }
  // The calculated field of a pupil's row.
  static QString celda(TActaBup& a, const QString& exped, const QString& campo) {
    for (const FilaActa& f : a.Marco().Filas())
      if (f.value("EXPED") == exped) return a.Marco().Calculado(campo, f);
    return QStringLiteral("<sin fila>");
  }
};

TEST_F(ActaBupTest, LasColumnasSeRepartenLoQueDejaElPapel) {
  auto a = acta(0);
  struct Caso {
    rp::PaperSize papel;
    bool apaisado;
    int asignaturas, tipos;
    double asignatura, nota;
    int columnasFirmas;
  } casos[] = {
      {rp::PaperSize::A4, false, 10, 3, 11.2, 11.2 / 3, 3},
      {rp::PaperSize::A4, true, 10, 1, 19.3, 19.3, 4},
      {rp::PaperSize::A4, false, 0, 2, 0, 0, 3},
      {rp::PaperSize::A3, false, 4, 2, (297 - 18 - 80) / 4.0, (297 - 18 - 80) / 8.0, 4},
      {rp::PaperSize::A3, true, 8, 1, (420 - 24 - 80) / 8.0, (420 - 24 - 80) / 8.0, 6},
  };
  for (const Caso& c : casos) {
    a->Marco().Papel(c.papel, c.apaisado);
    const AnchosColumnas w = AnchosDeColumnas(a->Marco().Informe().page, c.asignaturas, c.tipos);
    EXPECT_NEAR(w.asignatura, c.asignatura, 1e-9) << c.asignaturas << " " << c.apaisado;
    EXPECT_NEAR(w.nota, c.nota, 1e-9) << c.asignaturas << " " << c.apaisado;
    EXPECT_EQ(ColumnasDeFirmas(a->Marco().Informe().page), c.columnasFirmas) << c.apaisado;
  }
}

TEST_F(ActaBupTest, CadaTipoDeNotaEncendidoTieneSuTituloYSuCeldaYElUltimoCierraLaRejilla) {
  // Columns LEN, MAT, ACN, REL on A4 portrait: 112 mm shared by four subjects.
  struct Caso {
    bool I, II, III;
    QList<int> tipos;
  } casos[] = {
      {false, false, false, {1}},  // none switched on prints the first
      {false, true, false, {2}},
      {true, false, true, {1, 3}},
      {true, true, true, {1, 2, 3}},
  };
  for (const Caso& c : casos) {
    auto a = acta(0, c.I, c.II, c.III);
    const rp::Report& r = a->Informe();
    QStringList esperados{"NOMBREC"};
    for (int n = 1; n <= 4; ++n)
      for (int k : c.tipos) esperados << CampoNota(n, k);
    EXPECT_EQ(Campos(*r.detail), esperados);
    const double g = 28.0 / c.tipos.size();
    for (int i = 0; i < c.tipos.size(); ++i) {
      const QString titulo = QStringLiteral("N%1").arg(c.tipos[i]);
      int vistos = 0;
      for (const rp::Element& e : r.columnHeader->elements)
        if (e.text == titulo) {
          EXPECT_NEAR(e.rect.left(), 80 + 28 * vistos + g * i, 1e-9) << titulo.toStdString();
          EXPECT_NEAR(e.rect.width(), g, 1e-9);
          EXPECT_EQ(e.frame.right, vistos == 3) << titulo.toStdString();
          ++vistos;
        }
      EXPECT_EQ(vistos, 4) << titulo.toStdString();
    }
    for (const rp::Element& e : r.detail->elements)
      if (e.text.startsWith("NOTA")) {
        EXPECT_EQ(e.frame.right, e.text.startsWith("NOTA4"));
      }
  }
}

TEST_F(ActaBupTest, CadaModoDeNotasMuestraLaCeldaQueLeCorresponde) {
  // NOTA<n><k>: n = 1 LEN, 2 MAT, 3 ACN, 4 REL; k the grade kind.
  struct Caso {
    int modo;
    const char* exped;
    const char* campo;
    const char* esperado;
  } casos[] = {
      {0, "0001", "NOTA11", "SUF"},
      {0, "0001", "NOTA21", "INSUF"},
      {0, "0001", "NOTA41", "Exe"},  // a mark stands as it is, in every cell of its subject
      {0, "0001", "NOTA42", "Exe"},
      {0, "0002", "NOTA11", ":::"},
      {0, "0002", "NOTA12", ":::"},
      {0, "0002", "NOTA41", "Cnv"},
      {0, "0005", "NOTA11", "SOBRE"},  // the current cell keeps five characters per kind
      {0, "0005", "NOTA12", "ALTO"},
      {1, "0001", "NOTA11", "suf"},    // passed before: the previous grade, in small letters
      {1, "0001", "NOTA21", "INSUF"},  // "Ins" is Insuf cut by the builder: it failed
      {1, "0002", "NOTA21", ""},
      {1, "0002", "NOTA31", "q"},  // a previous grade the scale lacks prints as passed
      {1, "0002", "NOTA11", ":::"},
      {1, "0005", "NOTA11", "SOBRE"},
      {1, "0005", "NOTA12", "alt"},
      {1, "0001", "NOTA42", "Exe"},
      {2, "0001", "NOTA11", "..."},
      {2, "0001", "NOTA21", "INSUF"},
      {2, "0002", "NOTA31", "Z"},  // an unknown previous grade never annuls the current one
      {2, "0002", "NOTA12", ":::"},
      {2, "0005", "NOTA12", "..."},
      {2, "0005", "NOTA11", "SOBRE"},
  };
  std::unique_ptr<TActaBup> actas[3];
  for (int modo = 0; modo < 3; ++modo) actas[modo] = acta(modo);
  for (const Caso& c : casos)
    EXPECT_EQ(celda(*actas[c.modo], c.exped, c.campo), c.esperado)
        << c.modo << " " << c.exped << " " << c.campo;
  // Four subjects of two grades each on A4 portrait: every grade fits its 14 mm.
  EXPECT_FALSE(actas[0]->Marco().Avisos().join(" ").contains("no caben"));
  // The unknown previous grade is told on the record in both modes that look at it.
  EXPECT_FALSE(actas[0]->Marco().Avisos().join(" ").contains("«Q»"));
  EXPECT_TRUE(actas[1]->Marco().Avisos().join(" ").contains("«Q» impresa como aprobada"));
  EXPECT_TRUE(actas[2]->Marco().Avisos().join(" ").contains("«Q» no anula"));
}

TEST_F(ActaBupTest, SoloQuedaFueraQuienAproboTodoEnLaEvaluacionAnterior) {
  // Pupils of ESO 3 A with their grades of the previous evaluation (Primera).
  struct Caso {
    const char* exped;
    std::vector<std::pair<const char*, const char*>> notas;
    bool enElActa;
  } casos[] = {
      {"0011", {{"LEN", "5"}, {"MAT", "7"}}, false},
      {"0012", {{"LEN", "5"}, {"MAT", "1"}}, true},
      {"0013", {{"LEN", "5"}, {"MAT", ""}}, true},   // a subject left ungraded is not passed
      {"0014", {{"LEN", "5"}, {"MAT", "Q"}}, true},  // nor a code the scale does not have
      {"0015", {}, true},
  };
  for (const Caso& c : casos) {
    alumno(c.exped, "A", "Prueba", c.exped, "X");
    matricula(c.exped, {{"LEN", ""}, {"MAT", ""}});
    for (const auto& [asig, nota] : c.notas)
      row("ALUMNOT",
          {{"EXPEDEVAL", clave(c.exped, "1")}, {"EXPED", c.exped}, {"ASIG", asig}, {"NOT1", nota}});
  }
  preparar(eleccionBupPend(1, 0));
  const auto filas = tablaActa();
  for (const Caso& c : casos) EXPECT_EQ(filas.contains(c.exped), c.enElActa) << c.exped;
}

TEST_F(ActaBupTest, UnaNotaCortadaSeReconoceEnLaEscalaSiSoloUnaEmpiezaAsi) {
  const EscalaNotas escala = EscalaNotas::DelNivel(p.Bases, "ESO");
  struct Caso {
    int tipo;
    const char* texto;
    int ancho;
    const char* abrev;  // nullptr: none
  } casos[] = {
      {1, "Suf", 3, "Suf"},     {1, "Ins", 3, "Insuf"}, {1, "Sobre", 5, "Sobres"},
      {1, "In", 3, nullptr},    {1, "Q", 3, nullptr},   {1, "", 3, nullptr},
      {2, "Alt", 3, "Alto"},    {1, "Alt", 3, nullptr}, {3, "Pro", 3, nullptr},
      {3, "ProgB", 3, "ProgB"},
  };
  for (const Caso& c : casos) {
    const EscalaNotas::Nota* n = NotaDeCelda(escala, c.tipo, c.texto, c.ancho);
    EXPECT_EQ(n ? n->abrev : QString("<ninguna>"), c.abrev ? c.abrev : "<ninguna>") << c.texto;
  }
}

TEST_F(ActaBupTest, ElCierreLlevaLaCuentaYUnaRejillaDeFirmasQueCabeEnSuBanda) {
  struct Caso {
    int papel;  // the dialog's list: A4, A3, Letter
    int orientacion;
    rp::PaperSize hoja;
    int columnas;
    double alto;  // R x 15 + 40, or lower than the last signature line
  } casos[] = {
      {0, 0, rp::PaperSize::A4, 3, 85},  // 4 subjects, 3 to a row: the last line ends at 85, not 70
      {0, 1, rp::PaperSize::A4, 4, 70},  // 1 row: 55 + 15
      {1, 1, rp::PaperSize::A3, 6, 70},
      {2, 0, rp::PaperSize::Letter, 3, 85},
  };
  for (const Caso& c : casos) {
    EleccionActa e = eleccionBupPend(1, 0);
    e.TamanoPapel = c.papel;
    e.Orientacion = c.orientacion;
    preparar(e);
    TActaBup a(p.Bases, datos, 2025);
    a.ConstruirActa();
    const rp::Band& s = *a.Informe().summary;
    EXPECT_EQ(a.Informe().page.paper, c.hoja);
    EXPECT_EQ(ColumnasDeFirmas(a.Informe().page), c.columnas);
    EXPECT_DOUBLE_EQ(s.height, c.alto) << c.papel << " " << c.orientacion;
    for (const rp::Element& el : s.elements)
      EXPECT_LE(el.rect.bottom(), s.height + 1e-9) << el.text.toStdString();
    ASSERT_TRUE(Etiqueta(s, "Alumnos: 3 desde García López, Ana hasta Vega Ríos, Eva"));
    // The director and the tutor on the first row; the subjects from the next, P to a row.
    const rp::Element* tutor = Etiqueta(s, "Fdo.: Marta Gil");
    ASSERT_TRUE(tutor);
    EXPECT_EQ(tutor->rect.topLeft(), QPointF(62, 50));
    const rp::Element* mat = Etiqueta(s, "Profesor de Matemáticas");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->rect.topLeft(), QPointF(62, 55));
    ASSERT_TRUE(Etiqueta(s, "Fdo.: Pedro Sanz"));
    EXPECT_EQ(Etiqueta(s, "Fdo.: Pedro Sanz")->rect.topLeft(), QPointF(62, 65));
    const rp::Element* rel = Etiqueta(s, "Profesor de REL");
    ASSERT_TRUE(rel);
    EXPECT_EQ(rel->rect.topLeft(), c.columnas == 3 ? QPointF(0, 70) : QPointF(186, 55));
  }

  // Without signatures the record closes with its rows: no count, observations or signatures.
  EleccionActa e = eleccionBupPend(1, 0);
  e.Firmas = false;
  preparar(e);
  TActaBup a(p.Bases, datos, 2025);
  a.ConstruirActa();
  EXPECT_FALSE(a.Informe().summary.has_value());
}

TEST_F(ActaBupTest, LaCabeceraDiceLaClaseYLaFechaDeLaEvaluacion) {
  auto a = acta(0);
  const rp::Band& t = *a->Informe().title;
  EXPECT_TRUE(Etiqueta(t, "Turno: D     Nivel: ESO     Curso: 3     Grupo: A"));
  EXPECT_TRUE(Etiqueta(t, "Evaluación: Final      Fecha: 20/6/2027"));
  // The Primera has no date for the level and course: nothing is printed after its caption.
  EleccionActa e = eleccionBupPend(1, 0);
  e.EvalJunio = "Primera";
  e.EvalSeptiembre = "";
  preparar(e);
  TActaBup b(p.Bases, datos, 2025);
  b.ConstruirActa();
  EXPECT_TRUE(Etiqueta(*b.Informe().title, "Evaluación: Primera      Fecha: "));
}

TEST_F(ActaBupTest, MasAsignaturasQueColumnasSeAvisanEnElActa) {
  acta(0);
  DatosActa mas = datos;
  for (int i = mas.NumAsig; i < 42; ++i) mas.AsigActa << QStringLiteral("X%1").arg(i + 1);
  mas.NumAsig = 42;
  TActaBup a(p.Bases, mas, 2025);
  a.ConstruirActa();
  EXPECT_EQ(a.Columnas(), 40);
  EXPECT_TRUE(a.Marco().Avisos().join(" ").contains("caben 40): X41, X42"));
  // Cells 41 and 50 hold pending subjects: the record never reads them as subjects.
  EXPECT_TRUE(Campos(*a.Informe().detail).contains("NOTA401"));
  // Forty subjects on A4 portrait leave 2.8 mm per subject: the grades are cut, and it says so.
  EXPECT_TRUE(a.Marco().Avisos().join(" ").contains(
      "calificaciones no caben en sus columnas de 1.4 mm, como «SUF» (García López, Ana (0001), "
      "LEN)"))
      << a.Marco().Avisos().join("\n").toStdString();
  EXPECT_FALSE(Campos(*a.Informe().detail).contains("NOTA411"));
}

TEST_F(ActaBupTest, ElActaEnPdf) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  // Through the dialog's entry for kind 1, with the passed previous grades in small letters.
  EXPECT_TRUE(TieneActaImpresa(1));
  EleccionActa e = eleccionBupPend(1, 1);
  e.NotaI = e.NotaII = true;
  const ResultadoPreparacion r = preparar(e);
  const auto acta = ConstruirActaImpresa(p.Bases, datos, 2025, r.avisos, 0);
  ASSERT_TRUE(acta);
  const rp::Document doc = acta->Paginas();
  EXPECT_TRUE(informetest::enOrden(informetest::textoPdf(doc), {"ACTA DE EVALUACION",
                                                                "Centro: IES Cervantes",
                                                                "Turno: D",
                                                                "Evaluación: Final",
                                                                "20/6/2027",
                                                                "Apellidos y nombre",
                                                                "Lengua",
                                                                "Matemáticas",
                                                                "ACN",
                                                                "REL",
                                                                "N1",
                                                                "N2",
                                                                "García López, Ana",
                                                                "suf",
                                                                "INSUF",
                                                                "Exe",
                                                                "Exe",
                                                                "de Ruiz Sanz, Blas",
                                                                ":::",
                                                                "q",
                                                                "Cnv",
                                                                "Vega Ríos, Eva",
                                                                "SOBRE",
                                                                "alt",
                                                                "Alumnos: 3",
                                                                "Observaciones:",
                                                                "EL DIRECTOR",
                                                                "EL TUTOR",
                                                                "Fdo.: Luis Díaz",
                                                                "Fdo.: Marta Gil",
                                                                "Profesor de Lengua",
                                                                "Profesor de Matemáticas",
                                                                "Fdo.: Pedro Sanz",
                                                                "ATENCIÓN",
                                                                "«Q» impresa como",
                                                                "Blas"}));
  for (const rp::Page& pagina : doc.pages)
    for (const auto& item : pagina.items)
      if (auto* t = std::get_if<rp::TextItem>(&item)) {
        EXPECT_LE(t->rect.right(), 210 + 1e-6) << t->lines.join("|").toStdString();
      }
  rp::renderPageImage(doc, 0, 60).save(tavtest::binaryDir() + "/acta_bup.png");
}

}  // namespace
}  // namespace actastest
