// The rules every evaluation statistic shares: percentages and their texts, rounding, the lists
// of the selection panel, the selected pupils and their grades, the subject and grade-code lists,
// and the three scratch tables.
#include <gtest/gtest.h>

#include <cmath>

#include <QFile>

#include "EscuelaEstadisticas.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "statistics/EstadisticaEvaluacion.h"

namespace {

using namespace tav::statistics;
using estadtest::EscuelaEstadisticas;
using tav::common::FolderKind;

// The result is an optional: it is empty for a zero count, for a base of zero or less, and for a
// share that rounds to 0.0. So 1 of 2000 (0.05) still gives 0.1, while 1 of 3000 (0.033) gives
// nothing.
TEST(ReglasPorcentaje, CountOverBaseRoundedToOneDecimalAndEmptyForZero) {
  struct Caso {
    double cuenta, base;
    double esperado;  // NAN: empty
  } casos[] = {
      {0, 7, NAN},        {1, 3, 33.3},      {2, 3, 66.7},       {3, 3, 100},
      {3, 7, 42.9},       {1, 16, 6.3},      {1, 2000, 0.1},     {1, 3000, NAN},
      {5, 0, NAN},        {0, 0, NAN},       {4, -2, NAN},       {7, 7, 100},
  };
  for (const Caso& c : casos) {
    const auto r = Porcentaje(c.cuenta, c.base);
    // NAN never compares equal to itself, so the marker for an empty result has to be tested with
    // isnan.
    if (std::isnan(c.esperado)) {
      EXPECT_FALSE(r.has_value()) << c.cuenta << "/" << c.base;
    } else {
      // The -1 stands in for an unexpected empty result, so the case fails with its numbers shown.
      EXPECT_DOUBLE_EQ(r.value_or(-1), c.esperado) << c.cuenta << "/" << c.base;
    }
  }
}

// Two texts are checked for each share. FormatoPorcentaje takes the finished percentage and writes
// a decimal comma, without a needless ",0" or a leading zero; TextoPorcentaje takes count and base
// and writes a point with one decimal at all times, so 1 of 2 is "50" in the first and "50.0" in
// the second.
TEST(ReglasPorcentaje, TextsReadWithAPointAndOneDecimal) {
  struct Caso {
    int cuenta, base;
    const char* formato;
    const char* texto;
  } casos[] = {
      {1, 3, "33,3", "33.3"}, {2, 3, "66,7", "66.7"}, {1, 2, "50", "50.0"},
      {3, 3, "100", "100.0"}, {1, 200, ",5", ".5"},   {0, 4, "", ""},
      {1, 16, "6,3", "6.3"},  {1, 3000, "", ""},
  };
  for (const Caso& c : casos) {
    // Multiplying by 100.0 first keeps the division in floating point; with whole numbers 1 of 3
    // would lose its decimals. No base in the table is zero, since this expression divides by it
    // directly.
    EXPECT_EQ(FormatoPorcentaje(c.cuenta * 100.0 / c.base), QString::fromLatin1(c.formato))
        << c.cuenta << "/" << c.base;
    EXPECT_EQ(TextoPorcentaje(c.cuenta, c.base), QString::fromLatin1(c.texto))
        << c.cuenta << "/" << c.base;
  }
  EXPECT_EQ(TextoPorcentaje(3, 0), "");  // never a division error
  // The text rule on its own, as the pass-and-fail tables apply it.
  for (const auto& [de, a] : {std::pair{"33,3", "33.3"}, std::pair{"50", "50.0"},
                              std::pair{",5", ".5"}, std::pair{"", ""}, std::pair{"12,34", "12.3"}})
    EXPECT_EQ(CambiaComaPorPunto(QString::fromLatin1(de)), QString::fromLatin1(a)) << de;
}

// An exact half goes to the even neighbour, not upwards: 12.5 gives 12 but 13.5 gives 14, and the
// rule is the same below zero. Other values go to the nearest whole number.
TEST(ReglasPorcentaje, WholeNumbersTakeTheEvenNeighbourOfAHalf) {
  for (const auto& [x, n] : {std::pair{12.5, 12}, std::pair{13.5, 14}, std::pair{12.4, 12},
                             std::pair{12.6, 13}, std::pair{0.5, 0}, std::pair{100.0, 100},
                             std::pair{-12.5, -12}})
    EXPECT_EQ(RedondeaEntero(x), n) << x;
}

TEST(ReglasSeleccion, PanelTextsBecomeTheSelection) {
  // The arguments are shift, level, course, option and sex, in that order. Leading blanks go, and
  // each text is shortened to its code: one character for shift and option, up to three for the
  // course ("1ABC" becomes "1AB"), and the initial for the sex.
  const Seleccion s = Seleccion::De(" dx", " ESO  X", "1ABC", "2B", "Hombres");
  EXPECT_EQ(s.turno, "d");  // the box upper-cases it as typed
  EXPECT_EQ(s.nivel, "ESO");
  EXPECT_EQ(s.curso, "1AB");
  EXPECT_EQ(s.opcion, "2");
  EXPECT_EQ(s.sexo, "H");
  EXPECT_EQ(CodigoSexo("Mujeres"), "M");
  EXPECT_EQ(CodigoSexo("Todos"), "");
  EXPECT_EQ(CodigoSexo(""), "");
  // The pupil number is padded to six characters before the evaluation, so "12" gets four blanks,
  // and blanks at the end of the key are dropped. A seventh character of the number is kept, and
  // the evaluation follows it directly.
  EXPECT_EQ(ClaveExpedEval("12", "1  "), "12    1");
  EXPECT_EQ(ClaveExpedEval("123456", "ORD"), "123456ORD");
  EXPECT_EQ(ClaveExpedEval("1234567", "10"), "123456710");  // cut to 9
}

TEST_F(EscuelaEstadisticas, PanelListsOfLevelsCoursesAndEvaluations) {
  EXPECT_EQ(ListaNiveles(p.Bases), (QStringList{"BACH", "ESO"}));
  EXPECT_EQ(CursosDeNivel(p.Bases, "ESO"), (QStringList{"1", "3", "B", "c"}));
  // A level must match in full: "ES" is only the start of "ESO" and finds no courses.
  EXPECT_EQ(CursosDeNivel(p.Bases, "ES"), QStringList{});
  EXPECT_EQ(Descripciones(EvaluacionesDeNivel(p.Bases, "ESO")),
            (QStringList{"Primera", "Segunda", "Final"}));
  EXPECT_EQ(EvaluacionesDeNivel(p.Bases, "ESO").at(2).tipo, "O");

  // The search goes from the description to the key, which comes back padded to three characters.
  // A missing key has two causes that the caller can tell apart: the level has evaluations but
  // none with this description, or it has none at all, which sets nivelSinEvaluaciones.
  const ClaveEvaluacion segunda = BuscaClaveEvaluacion(p.Bases, "ESO", "Segunda");
  EXPECT_FALSE(segunda.nivelSinEvaluaciones);
  EXPECT_EQ(segunda.clave.value_or("?"), "2  ");
  EXPECT_FALSE(BuscaClaveEvaluacion(p.Bases, "ESO", "Tercera").clave.has_value());
  const ClaveEvaluacion bach = BuscaClaveEvaluacion(p.Bases, "BACH", "Primera");
  EXPECT_TRUE(bach.nivelSinEvaluaciones);
  EXPECT_FALSE(bach.clave.has_value());
}

TEST_F(EscuelaEstadisticas, SelectedPupilsAndTheirGrades) {
  struct Caso {
    Seleccion s;
    const char* expedientes;
  } casos[] = {
      {Seleccion::De("", "ESO", "1", "", ""), "0001 0002 0004 0005 0006"},  // 0003 left
      {Seleccion::De("", "ESO", "", "", ""), "0001 0002 0004 0005 0006 0007"},
      {Seleccion::De("D", "ESO", "1", "", ""), "0001 0002 0004 0005"},
      {Seleccion::De("", "ESO", "1", "2", ""), "0006"},
      {Seleccion::De("", "ESO", "1", "", "Mujeres"), "0002 0004"},
      {Seleccion::De("", "ESO", "1", "", "Todos"), "0001 0002 0004 0005 0006"},
      {Seleccion::De("d", "ESO", "1", "", ""), ""},  // exact comparisons
      {Seleccion::De("", "BACH", "1", "", ""), ""},
  };
  for (const Caso& c : casos) {
    QStringList vistos;
    // The callback runs once for each selected pupil and the return value is the number of calls.
    // An empty part of the selection accepts any value, but a pupil with BAJA filled in is left
    // out whatever the selection.
    const int n = RecorreAlumnos(p.Bases, c.s, [&](const AlumnoSeleccionado& a) {
      vistos << a.exped;
      EXPECT_EQ(a.claveGrupo(), a.turno + "ESO" + a.curso + a.grupo);
    });
    EXPECT_EQ(vistos.join(' '), QString::fromLatin1(c.expedientes));
    EXPECT_EQ(n, vistos.size());
  }

  // One reader serves all the lookups below, in changing order of pupil and evaluation, so an
  // answer must not depend on the lookup before it. The evaluation may be given padded or not. A
  // blank grade still yields its row (0005), while a pupil without rows yields an empty list
  // (0004).
  LectorNotas notas(p.Bases);
  auto texto = [&](const char* exped, const char* eval) {
    QStringList out;
    for (const FilaNota& f : notas.Notas(exped, eval)) out << f.asig + "=" + f.nota;
    return out.join(' ');
  };
  EXPECT_EQ(texto("0001", "1  "), "LEN=S MAT=I REL=X");
  EXPECT_EQ(texto("0001", "2"), "LEN=B");
  EXPECT_EQ(texto("0005", "1"), "LEN= MAT=Z");
  EXPECT_EQ(texto("0004", "1"), "");
  EXPECT_EQ(texto("0001", "F"), "");
}

TEST_F(EscuelaEstadisticas, SubjectAndGradeCodeLists) {
  QStringList mensajes;
  // The padded level "ESO  " must find the same subjects as "ESO". TUT has no row in ASIGNOM and
  // stays in the list with an empty name.
  const AsignaturasCurso asig = AsignaturasCurso::Crea(p.Bases, "ESO  ", "1", mensajes);
  EXPECT_TRUE(mensajes.isEmpty());
  QStringList vistas;
  for (const AsignaturaCurso& a : asig.asignaturas)
    vistas << a.codigo + ":" + a.nombre + ":" + (a.puntua ? "S" : "N");
  EXPECT_EQ(vistas, (QStringList{"LEN:Lengua:S", "MAT:Matemáticas:S", "REL:Religión:N", "TUT::S"}));
  EXPECT_EQ(asig.Indice("mat"), 1);  // codes in memory are searched without regard to case
  EXPECT_TRUE(asig.Puntua("len"));
  EXPECT_FALSE(asig.Puntua("REL"));
  // A subject that is not in the list counts as not scored.
  EXPECT_FALSE(asig.Puntua("FRA"));

  // A course without subjects gives an empty list and adds two messages, in this order.
  EXPECT_TRUE(AsignaturasCurso::Crea(p.Bases, "ESO", "c", mensajes).isEmpty());
  EXPECT_EQ(mensajes, (QStringList{kNivelCursoNoExiste, kSinAsignaturas}));

  // The functions append to the list of messages, so it must be emptied before the next check.
  mensajes.clear();
  // The codes keep the order of their rows in NOTAS, not the alphabet, and V is listed although no
  // pupil has it.
  const CodigosNota codigos = CreaListasCodNotas(p.Bases, "ESO", mensajes);
  QStringList abrev;
  for (const CodigoNota& c : codigos.codigos) abrev << c.codigo + "=" + c.abreviatura;
  EXPECT_EQ(abrev, (QStringList{"I=Insuf", "S=Suf", "B=Bien", "X=Exento", "V=Sobre"}));
  EXPECT_EQ(codigos.Indice("b"), 2);
  const ListaCodigos susp = CreaListNotSusp(p.Bases, "ESO", mensajes);
  EXPECT_EQ(susp.Codigos(), QStringList{"I"});  // the type "2" code is another kind of grade
  EXPECT_TRUE(mensajes.isEmpty());

  EXPECT_TRUE(CreaListasCodNotas(p.Bases, "BACH", mensajes).isEmpty());
  // The last argument replaces the default message for a level without failing codes.
  EXPECT_TRUE(CreaListNotSusp(p.Bases, "BACH", mensajes, "sin suspensos").isEmpty());
  EXPECT_EQ(mensajes, (QStringList{kSinNotas, "sin suspensos"}));

  // Groups that differ only in case are one group, kept in the spelling met first: "b" stays over
  // the later "B", and "A" over "a". The order ignores case too.
  ListaGrupos grupos;
  for (const char* g : {"b", "A", "C", "B", "a"}) grupos.Anade(g);
  EXPECT_EQ(grupos.Ordenados(), (QStringList{"A", "b", "C"}));

  // Answers remembered by spelling stay right as codes are added and the list is emptied.
  ListaCodigos l;
  // Each question is asked twice so that the second answer can come from memory. The -1 remembered
  // here for "sb" must no longer hold once "SB" is added.
  for (int vez = 0; vez < 2; ++vez) EXPECT_EQ(l.Indice("sb"), -1);
  EXPECT_EQ(l.Anade("SB"), 0);
  EXPECT_EQ(l.Anade("nt"), 1);
  for (const auto& [codigo, indice] : {std::pair{"sb", 0}, {"Sb", 0}, {"SB", 0}, {"NT", 1},
                                       {"nT", 1}, {"sb ", -1}, {"", -1}})
    for (int vez = 0; vez < 2; ++vez) EXPECT_EQ(l.Indice(codigo), indice) << codigo;
  // Adding a code already there in another case returns its old index and adds nothing.
  EXPECT_EQ(l.Anade("sB"), 0);
  l.clear();
  EXPECT_FALSE(l.Contiene("SB"));
  // NT had index 1 before the list was emptied and must now get 0, not the remembered answer.
  EXPECT_EQ(l.Anade("NT"), 0);
  EXPECT_EQ(l.Indice("nt"), 0);
}

TEST_F(EscuelaEstadisticas, CountTableWritesCountsAndPercentagesOnce) {
  TablaRecuento t;
  // Fila makes the row on first use and returns a reference for the caller to fill in. The total
  // is set by hand here, as 3 + 4 = 7, and serves as the base of the percentages.
  FilaRecuento& b = t.Fila("DESO1BMAT", "B", "Matemáticas");
  b.cuentas[0] = 3;
  b.cuentas[1] = 4;
  b.total = 7;
  FilaRecuento& a = t.Fila("DESO1ALEN", "A", QString(40, 'x'));
  a.cuentas[2] = 2;
  a.total = 2;
  // The same address shows that a reference to a row survives the adding of others, and that the
  // new texts are ignored for a known key.
  EXPECT_EQ(&t.Fila("DESO1BMAT", "?", "?"), &b);  // found again, unchanged
  t.Fila("DESO1AMAT", "A", "Vacía");               // a row with nothing counted
  t.EscribeCuentas(p);
  t.EscribePorcentajes(p);

  const auto cuentas = rows(kTempEst1, FolderKind::Workstation);
  ASSERT_EQ(cuentas.size(), 3);  // in the order the rows were met
  EXPECT_EQ(cuentas[0].value("TNCGASIG").toString(), "DESO1BMAT");
  EXPECT_EQ(cuentas[0].value("NOT1").toInt(), 3);
  EXPECT_EQ(cuentas[0].value("TOTAL").toInt(), 7);
  EXPECT_TRUE(cuentas[0].value("NOT3").isNull());  // zero counts are empty
  EXPECT_EQ(cuentas[1].value("ASIG").toString(), QString(30, 'x'));  // cut to the field
  EXPECT_TRUE(cuentas[2].value("TOTAL").isNull());

  const auto pct = rows(kTempEst2, FolderKind::Workstation);
  ASSERT_EQ(pct.size(), 3);  // in key order
  EXPECT_EQ(pct[0].value("TNCGASIG").toString(), "DESO1ALEN");
  EXPECT_DOUBLE_EQ(pct[0].value("NOT3").toDouble(), 100);
  EXPECT_EQ(pct[1].value("TNCGASIG").toString(), "DESO1AMAT");
  EXPECT_TRUE(pct[1].value("TOTAL").isNull());  // a zero base leaves the cells empty
  // 3 of 7 is 42.857 and 4 of 7 is 57.143, each stored as a number rounded to one decimal.
  EXPECT_DOUBLE_EQ(pct[2].value("NOT1").toDouble(), 42.9);
  EXPECT_DOUBLE_EQ(pct[2].value("NOT2").toDouble(), 57.1);
  EXPECT_DOUBLE_EQ(pct[2].value("TOTAL").toDouble(), 100);
  EXPECT_TRUE(pct[2].value("NOT3").isNull());
  EXPECT_EQ(pct[2].value("GRUPO").toString(), "B");

  // A new count starts from empty tables.
  TablaRecuento().EscribeCuentas(p);
  // Writing a count without rows must still clear what the earlier one left in the table.
  EXPECT_TRUE(rows(kTempEst1, FolderKind::Workstation).isEmpty());
}

TEST_F(EscuelaEstadisticas, HeaderRowCarriesTheSelectionAndColumnHeadings) {
  Cabecera c;
  c.turno = "D";
  c.nivel = "ESO";
  c.curso = "1";
  c.eval = "Primera";
  c.alumnos = "Todos";
  // Five headings more than the table has columns, to show that the surplus is dropped.
  for (int i = 0; i < 30; ++i) c.columnas << QStringLiteral("Col%1 largo").arg(i);
  EscribeCabecera(p, c);
  EscribeCabecera(p, c);  // printing again re-creates it
  const auto filas = rows(kTempEst0, FolderKind::Workstation);
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0].value("EVAL").toString(), "Primera");
  EXPECT_EQ(filas[0].value("C1").toString(), "Col0 largo");
  // "Col24 largo" has 11 characters and loses its last; "Col0 largo" above has exactly 10 and
  // stays whole.
  EXPECT_EQ(filas[0].value("C25").toString(), "Col24 larg");  // 25 headings of 10 characters
  EXPECT_TRUE(filas[0].value("ANNOINGRES").isNull());
  EXPECT_EQ(filas[0].value("TITULO").toString(), "");
}

// The percentage templates print every percentage with one decimal, so that a column reads
// "13,0", "21,7" and "100,0" and never "13" beside "21,7"; an empty cell stays empty.
TEST_F(EscuelaEstadisticas, ThePercentageTemplatesPrintOneDecimalInEveryColumn) {
  // The school of the fixture has no CENTRO table, so it is added here before anything is printed.
  create("CENTRO");
  row("CENTRO", {{"NOMBRE", "IES PRUEBA"}});
  Cabecera c;
  c.nivel = "ESO";
  c.curso = "1";
  c.eval = "PRIMERA";
  c.columnas = {"IN", "SU", "BI", "NT"};
  // Heading and percentages are written once, before the loop, and all five templates print from
  // these same rows.
  EscribeCabecera(p, c);
  TablaRecuento t;
  FilaRecuento& f = t.Fila("DESO1AMAT", "A", "MATEMATICAS");
  f.cuentas = {3, 5, 15, 0};  // of 23: 13,0 21,7 65,2 and an empty cell
  f.total = 23;
  t.EscribePorcentajes(p);
  for (const char* plantilla : {"ESTEVA1P.TSE", "ESTEVA2P.TSE", "ESTEVA3P.TSE", "ESTEVA4P.TSE",
                                "ESTEVA5P.TSE"}) {
    SCOPED_TRACE(plantilla);
    const QString nombre = QString::fromLatin1(plantilla);
    // QFile::copy does not overwrite, so a template already in place would make the copy below
    // fail.
    QFile::remove(p.PathPrograma + nombre);
    ASSERT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + nombre, p.PathPrograma + nombre));
    const QString texto =
        informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + nombre));
    const qsizetype fila = texto.indexOf("MATEMATICAS");
    ASSERT_GE(fila, 0) << texto.toStdString();
    const QString linea = texto.mid(fila, texto.indexOf('\n', fila) - fila);
    // Splitting at blanks drops the gaps between columns, so an empty cell leaves no trace in the
    // list.
    QStringList cifras = linea.mid(QStringLiteral("MATEMATICAS").size()).split(' ', Qt::SkipEmptyParts);
    // ESTEVA1P, 4P and 5P print the row's TOTAL too.
    const QStringList conTotal{"13,0", "21,7", "65,2", "100,0"};
    // Without a total only the first three figures remain. A zero printed for the empty fourth
    // cell would add a figure and match neither form.
    EXPECT_TRUE(cifras == conTotal || cifras == conTotal.mid(0, 3)) << linea.toStdString();
  }
}

}  // namespace
