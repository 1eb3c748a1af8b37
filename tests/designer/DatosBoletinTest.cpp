// What the report card's grids and chart are filled from: the group's subject list and sums, the
// printed pupil's rows, the general observations and comments, the captions.
#include "EscuelaBoletin.h"
#include "designer/DatosBoletin.h"

using namespace tav::designer;

namespace boletintest {
namespace {

const AlumnoBoletin kGarcia{"2001", "D", "ESO", "2", "A"};

// Adds nothing to its base, which supplies p, seleccion() and the helpers that write rows; it
// gives these tests a suite name of their own.
class DatosBoletinTest : public EscuelaBoletin {};

// Keeps order and repeats, so comparing its result checks which rows came, their order and that
// none came twice.
QStringList codigos(const std::vector<FilaAlumno>& filas) {
  QStringList out;
  for (const FilaAlumno& f : filas) out << f.Codigo;
  return out;
}

TEST_F(DatosBoletinTest, GroupListPutsAreasFirstHidesWhatIsNotShownAndSumsTheGroup) {
  DatosBoletin d(p.Bases, seleccion());
  d.AsegurarGrupo(kGarcia);
  struct Esperada {
    const char* codigo;
    int estilo;
    bool puntua;
    double suma;
    int cuenta;
  };
  // MAT: 9 (2001) + 3 (2002); BIO: 7 + 9; REL is never there, whatever its grades.
  const std::vector<Esperada> esperadas = {
      {"CN", kEstiloArea, false, 0, 1},  {"BIO", kEstiloEnArea, true, 16, 2},
      {"FQ", kEstiloEnArea, true, 0, 1}, {"MAT", kEstiloNormal, true, 12, 2},
      {"EF", kEstiloNormal, true, 0, 1}, {"TUT", kEstiloNormal, false, 0, 1}};
  ASSERT_EQ(d.Lista().size(), esperadas.size());
  for (size_t i = 0; i < esperadas.size(); ++i) {
    const AsignaturaLista& a = d.Lista()[i];
    SCOPED_TRACE(esperadas[i].codigo);
    EXPECT_EQ(a.Codigo, esperadas[i].codigo);
    EXPECT_EQ(a.Estilo, esperadas[i].estilo);
    EXPECT_EQ(a.Puntua, esperadas[i].puntua);
    EXPECT_DOUBLE_EQ(a.Suma, esperadas[i].suma);
    // Sum and count are kept apart and the average comes from dividing them: MAT is 12 / 2 = 6. A
    // subject whose sum is 0 still has a count of 1 here, where the group was found, against 0
    // when it was not.
    EXPECT_EQ(a.Cuenta, esperadas[i].cuenta);
  }
  EXPECT_TRUE(d.Avisos().isEmpty());
}

TEST_F(DatosBoletinTest, AGroupNotFoundIsSaidOnceAndLeavesTheCountsAtZero) {
  DatosBoletin d(p.Bases, seleccion());
  // The last argument is the course and the one before it the group, the reverse of their order in
  // kGarcia; group Z does not exist.
  d.CargarAsignaturasGrupo("D", "ESO", "F", "Z", "2");
  ASSERT_EQ(d.Lista().size(), 6u);  // the study plan's subjects all the same
  for (const AsignaturaLista& a : d.Lista()) EXPECT_EQ(a.Cuenta, 0) << a.Codigo.toStdString();
  // A second missing group adds no second notice, and the group that is found afterwards does not
  // clear the first one.
  d.CargarAsignaturasGrupo("D", "ESO", "F", "Y", "2");
  d.AsegurarGrupo(kGarcia);
  EXPECT_EQ(d.Avisos(), QStringList{QString::fromUtf8("ERROR de BÚSQUEDA. Reconstruir índices")});
}

TEST_F(DatosBoletinTest, PupilRowsCarryGradesExemptionsAndPendingSubjects) {
  DatosBoletin d(p.Bases, seleccion());
  // Needs no AsegurarGrupo before it, and fills both Actuales() and Pendientes().
  d.LeerFilasAlumno(kGarcia);
  // REL is hidden; EF is exempt; a cancelled pending subject is left out.
  EXPECT_EQ(codigos(d.Actuales()), (QStringList{"CN", "BIO", "FQ", "MAT", "EF", "TUT"}));
  const auto& filas = d.Actuales();
  EXPECT_EQ(filas[0].Nombre, "Ciencias de la Naturaleza");
  EXPECT_EQ(filas[5].Nombre, "TUT");  // no name in ASIGNOM
  const FilaAlumno& mat = filas[3];
  EXPECT_EQ(mat.Observacion, "");  // the last grade row read (F) has none
  // Notas is indexed by the chosen evaluation and then by grade column, both from 0; column 5
  // holds the recovery mark.
  EXPECT_EQ(mat.Notas[0][0], "S");
  EXPECT_EQ(mat.Notas[0][1], "N");
  EXPECT_EQ(mat.Notas[1][0], "O");
  EXPECT_EQ(mat.Notas[1][5], "");  // no recovery in the last evaluation
  EXPECT_EQ(filas[1].Notas[0][5], "R");
  const FilaAlumno& ef = filas[4];
  EXPECT_EQ(ef.Observacion, "Exe");
  for (const auto& slot : ef.Notas)
    for (const QString& n : slot) EXPECT_EQ(n, "Exe");
  ASSERT_EQ(codigos(d.Pendientes()), QStringList{"LCL"});
  const FilaAlumno& lcl = d.Pendientes()[0];
  // The course the subject is pending from, not the pupil's present course, which is 2.
  EXPECT_EQ(lcl.Curso, "1");
  EXPECT_EQ(lcl.Nombre, "Lengua");
  EXPECT_EQ(lcl.Notas[0][0], "I");
  EXPECT_EQ(lcl.Notas[1][0], "S");
  EXPECT_EQ(lcl.Notas[1][5], "R");  // a pending subject's recovery counts in every evaluation

  SeleccionInforme sinPendientes = seleccion();
  sinPendientes.Pendientes = false;
  DatosBoletin d2(p.Bases, sinPendientes);
  d2.LeerFilasAlumno(kGarcia);
  EXPECT_FALSE(d2.HayPendientes());
}

TEST_F(DatosBoletinTest, ChartRowsLeaveExemptSubjectsOutAndTakeTheGroupsAverage) {
  DatosBoletin d(p.Bases, seleccion());
  const auto filas = d.FilasGrafico(kGarcia);
  EXPECT_EQ(codigos(filas), (QStringList{"CN", "BIO", "FQ", "MAT", "TUT"}));
  struct Esperada {
    double media, valor;
  };
  // Pairs of group average and pupil's value in the order of the codes above: BIO is 16 / 2 = 8
  // against a 7, MAT 12 / 2 = 6 against a 9. Subjects without grades stay in the chart as 0.
  const std::vector<Esperada> esperadas = {{0, 0}, {8, 7}, {0, 0}, {6, 9}, {0, 0}};
  for (size_t i = 0; i < esperadas.size(); ++i) {
    EXPECT_DOUBLE_EQ(filas[i].MediaGrupo, esperadas[i].media) << filas[i].Codigo.toStdString();
    EXPECT_DOUBLE_EQ(filas[i].ValorAlumno, esperadas[i].valor) << filas[i].Codigo.toStdString();
  }

  SeleccionInforme columna2 = seleccion();
  columna2.ColumnaGrafico = 2;  // nobody has a grade in NOT2 of the final evaluation
  DatosBoletin d2(p.Bases, columna2);
  for (const FilaAlumno& f : d2.FilasGrafico(kGarcia))
    EXPECT_EQ(f.ValorAlumno, 0) << f.Codigo.toStdString();
}

TEST_F(DatosBoletinTest, GeneralObservationsAndCommentsOfTheLastEvaluation) {
  DatosBoletin d(p.Bases, seleccion());
  // With no observations row for the pupil both results test false, which has to be checked before
  // dereferencing them. The same object finds the row added next, so an empty answer is not
  // remembered.
  EXPECT_FALSE(d.ObservacionesGenerales(kGarcia));
  EXPECT_FALSE(d.Comentarios(kGarcia, 10));
  observaciones("2001", {{"OBS1", "AB"},
                         {"OBS3", "XY"},
                         {"OBS4", "FAL"},
                         {"OBS5", "AB"},
                         {"COM1", "C1"},
                         {"COM2", "C2"},
                         {"COM3", "ZZ"},
                         {"INFORME", "Ha mejorado mucho este trimestre\r\n\r\nBien"}});
  // Empty codes leave no gap; a code without its text is printed as it is; OBS5 is not read.
  EXPECT_EQ(*d.ObservacionesGenerales(kGarcia),
            (QStringList{"Ausencias frecuentes", "XY", "Falta de trabajo"}));
  // Pieces are counted in characters, not words: the first comment breaks after its 20th
  // character, inside a word. The coded comments come first, then INFORME line by line, where the
  // blank line yields no piece.
  EXPECT_EQ(*d.Comentarios(kGarcia, 20),
            (QStringList{QString::fromUtf8("Trabaja con constanc"), "ia.",
                         QString::fromUtf8("Debe leer más."), "ZZ", "Ha mejorado mucho es",
                         "te trimestre", "Bien"}));
}

TEST_F(DatosBoletinTest, RowsBeyondWhatACardHoldsAreLeftOutWithANotice) {
  {
    // Both tables are opened in an inner scope so that they are closed again before DatosBoletin
    // reads them.
    std::unique_ptr<tav::data::TableDataset> plan(tav::data::TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, QStringLiteral("ASIGCUR")));
    std::unique_ptr<tav::data::TableDataset> pendientes(tav::data::TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, QStringLiteral("ALUMASGP")));
    for (int i = 0; i < DatosBoletin::kMaxAsignaturas; ++i) {
      // Zero padding makes the codes sort as their numbers do: 7 gives X007.
      const QString codigo = QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0'));
      plan->append();
      plan->field("CODASIG")->setValue(codigo);
      plan->field("NIV_CUR")->setValue("ESO2");
      plan->field("ORDEN")->setValue(100 + i);
      plan->field("VER_BOLET")->setValue(true);
      plan->post();
      // LCL plus these 100 make 101 pending subjects, one above the limit.
      pendientes->append();
      pendientes->field("EXPED")->setValue("2001");
      pendientes->field("ASIG")->setValue(codigo);
      pendientes->field("CURSO")->setValue("1");
      pendientes->post();
    }
  }
  DatosBoletin d(p.Bases, seleccion());
  d.LeerFilasAlumno(kGarcia);
  ASSERT_EQ(int(d.Lista().size()), DatosBoletin::kMaxAsignaturas);
  // 100 places less the 6 already taken leave 94 for the new codes, X000 to X093.
  EXPECT_EQ(d.Lista().back().Codigo, "X093");  // the six of the plan first, in their order
  ASSERT_EQ(int(d.Pendientes().size()), DatosBoletin::kMaxPendientes);
  EXPECT_EQ(d.Pendientes()[0].Codigo, "LCL");
  const QString avisos = d.Avisos().join('\n');
  EXPECT_EQ(d.Avisos().size(), 2) << avisos.toStdString();
  EXPECT_TRUE(avisos.contains(u8"ESO 2 tiene más de 100 asignaturas")) << avisos.toStdString();
  EXPECT_TRUE(avisos.contains(u8"El alumno 2001 tiene más de 100 asignaturas pendientes"))
      << avisos.toStdString();
}

TEST(TrozosBoletin, LinesAreCutIntoPiecesOfTheGridsWidth) {
  // Covers a remainder (25 letters in tens give 10, 10 and 5), an exact fit, which leaves no empty
  // last piece, and an empty line, which gives no pieces at all.
  struct Caso {
    QString linea;
    int caracteres;
    QStringList trozos;
  } casos[] = {
      {"abcdefghijklmnopqrstuvwxy", 10, {"abcdefghij", "klmnopqrst", "uvwxy"}},
      {"", 10, {}},
      {"abcdefghij", 10, {"abcdefghij"}},
      {"abc", 0, {"a", "b", "c"}},  // a font too large for the column: one character a line
  };
  for (const Caso& c : casos)
    EXPECT_EQ(DatosBoletin::Trozos(c.linea, c.caracteres), c.trozos) << c.linea.toStdString();
}

TEST_F(DatosBoletinTest, CaptionsComeFromTextosCutTo30Characters) {
  // The limit of 30 counts characters, not UTF-8 bytes, so each Ó counts once; the cut falls just
  // after a space, which is kept.
  fila("TEXTOS", {{"TEXTODEF", "NOTA1"}, {"TEXTO", "CALIFICACIÓN DE LA EVALUACIÓN ORDINARIA"}});
  fila("TEXTOS", {{"TEXTODEF", "AREA"}, {"TEXTO", "ÁMBITO"}});
  // The rows must be in TEXTOS before this call. A caption with no row keeps its built-in text, as
  // Nota 2 does.
  const TextosImpresion t = CargarTextosImpresion(p.Bases);
  EXPECT_EQ(t.NotasLargas[0], QString::fromUtf8("CALIFICACIÓN DE LA EVALUACIÓN "));
  EXPECT_EQ(t.Area, QString::fromUtf8("ÁMBITO"));
  EXPECT_EQ(t.NotasLargas[1], "Nota 2");
  EXPECT_EQ(t.Recuperacion, "Rec");
  EXPECT_EQ(t.ComGenerales, "COMENTARIOS GENERALES");
}

}  // namespace
}  // namespace boletintest
