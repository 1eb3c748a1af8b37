// The textbook listings by level and course over a small catalogue: 1st of ESO with a book that
// had 10 copies in, 3 out and 2 more in, and a book still without a title; 2nd of ESO with only a
// book without a title; 3rd of ESO and 1st of Bachillerato without books.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>

#include "BuildFolders.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "report/Renderer.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/TAlumnosLibrosAsignadosForm.h"
#include "services/TLibrosAlumnosForm.h"
#include "services/TLibrosExistenciasNivCurForm.h"
#include "ui/DbGrid.h"
#include "services/TLibrosHojasPeticionForm.h"

using namespace tav::services;
using tav::common::FolderKind;
using Modo = TListadoLibrosCursoForm::Modo;

namespace {

// Each test drives a form through its boxes and Imprimir, then looks at the work tables left in
// the workstation folder and at the text of the printed report. `elegir` is a template so that it
// serves any form with a NivelBox and a CursoBox.
class ListadosLibros : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"NIVELES", "NIVCUR", "LIBROS", "LIBROS_2", "CENTRO"})
      create(QString::fromLatin1(t));
    row(QStringLiteral("CENTRO"), {{"NOMBRE", "IES DE PRUEBA"}});
    for (const char* n : {"ESO", "BACH"}) row(QStringLiteral("NIVELES"), {{"NIVELES", n}});
    // Course 2 of ESO is stored before course 1 on purpose for the checks below, where the courses
    // of a level come out in stored order, 2, 1, 3, and not sorted.
    for (const auto& [n, c] : {std::pair{"ESO", "2"}, {"ESO", "1"}, {"BACH", "1"}, {"ESO", "3"}})
      row(QStringLiteral("NIVCUR"),
          {{"NIVEL", n}, {"CURSO", c}, {"NIVCURSO", QString::fromLatin1(n) + c}});
    // NIVCUR joins level and course, "ESO1", and so matches NIVCURSO in the table of courses.
    // NUMERO is what the rows of LIBROS_2 refer to in ID_LIBRO.
    auto libro = [&](int numero, const char* curso, const char* titulo) {
      row(QStringLiteral("LIBROS"),
          {{"NUMERO", numero}, {"NIVEL", "ESO"}, {"CURSO", curso},
           {"NIVCUR", QStringLiteral("ESO") + curso}, {"CODASIG", "MAT"},
           {"MATERIA", "MATEMÁTICAS"}, {"TITULONUE", titulo}, {"AUTORNUE", "PÉREZ, A."},
           {"EDITORNUE", "ANAYA"}, {"IMPORTE", 45.90}});
    };
    libro(1, "1", "MATEMÁTICAS 1");
    libro(2, "1", "");
    libro(3, "2", "");
    // Copies in are positive and copies out negative: 10 and 2 make 12 in, 3 went out, and 9 are
    // left.
    for (int n : {10, -3, 2})
      row(QStringLiteral("LIBROS_2"), {{"ID_LIBRO", 1}, {"ALTA_BAJA", n}, {"EDITORIAL", "ANAYA"}});
    // Book 2 has copies but no title, so it would appear in the stock listing if copies alone
    // decided.
    row(QStringLiteral("LIBROS_2"), {{"ID_LIBRO", 2}, {"ALTA_BAJA", 5}});
  }
  template <class Form>
  void elegir(Form& f, const char* nivel, const char* curso) {
    f.NivelBox->setCurrentText(QString::fromLatin1(nivel));
    f.CursoBox->setCurrentText(QString::fromLatin1(curso));
  }
  // Gives one text per row of the work table. The expected "12 3 9" shows what the columns hold
  // here: TOTAL the copies that came in, ADQUIRIDOS those that went out and NUMERO those left, not
  // the book's number as in LIBROS.
  QStringList existencias() {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("TemLiNC1"), FolderKind::Workstation))
      out << QStringLiteral("%1 %2 %3 %4")
                 .arg(r["TITULO"].toString().trimmed())
                 .arg(r["TOTAL"].toInt())
                 .arg(r["ADQUIRIDOS"].toInt())
                 .arg(r["NUMERO"].toInt());
    return out;
  }
  // The report is generated from the work tables as they stand, so Imprimir must have filled them
  // first. QFile::copy does not replace an existing file, so a second call with the same template
  // keeps the first copy. The picture of the first page is only saved for looking at; no check
  // depends on it.
  QString pdf(const char* plantilla) {
    const QString nombre = QString::fromLatin1(plantilla);
    QFile::copy(tavtest::kProgramaConstruido + u'/' + nombre, p.PathPrograma + nombre);
    const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + nombre);
    tav::report::renderPageImage(doc, 0, 60)
        .save(tavtest::binaryDir() + "/screenshots/libros_" + nombre + ".png");
    return informetest::textoPdf(doc);
  }
};

TEST_F(ListadosLibros, ExistenciasPorModo) {
  TLibrosExistenciasNivCurForm f(p);
  // With no level or course chosen, even the mode for all courses stops with a message and prints
  // nothing.
  f.Imprimir(TListadoLibrosCursoForm::Todos);
  EXPECT_EQ(messages(), QStringList({"Datos incompletos"}));
  EXPECT_TRUE(servicios.informes.isEmpty());

  const struct {
    const char* curso;
    Modo modo;
    QStringList cursos, libros;
  } casos[] = {
      // The chosen course is listed even without a book.
      {"3", TListadoLibrosCursoForm::CursoActual, {"ESO3"}, {}},
      {"1", TListadoLibrosCursoForm::CursoActual, {"ESO1"}, {"MATEMÁTICAS 1 12 3 9"}},
      // A book without a title opens its course, but is not listed.
      {"1", TListadoLibrosCursoForm::NivelActual, {"ESO2", "ESO1"}, {"MATEMÁTICAS 1 12 3 9"}},
      {"1", TListadoLibrosCursoForm::Todos, {"ESO2", "ESO1"}, {"MATEMÁTICAS 1 12 3 9"}},
  };
  // One form runs all the cases, so each Imprimir has to replace what the previous one left:
  // otherwise ESO3 from the first case would still be there in the second.
  for (const auto& c : casos) {
    elegir(f, "ESO", c.curso);
    f.Imprimir(c.modo);
    EXPECT_EQ(column(QStringLiteral("TemLiNC0"), QStringLiteral("NIVCUR"), FolderKind::Workstation),
              c.cursos)
        << c.modo;
    EXPECT_EQ(existencias(), c.libros) << c.modo;
  }
  // One report for each of the four cases; the incomplete attempt at the start added none.
  EXPECT_EQ(servicios.informes.size(), 4);
  EXPECT_EQ(servicios.informes.value(0), QStringLiteral("ExistEd2.TLD"));
  // The tables still hold the last case, so course 2 heads the listing although no book is printed
  // under it.
  EXPECT_TRUE(informetest::enOrden(
      pdf("ExistEd2.TLD"), {"Existencias de Libros de Texto", "Curso: 2", "Curso: 1", "MATEMÁTICAS 1", "PÉREZ, A.", "ANAYA", "12",
                            "3", "9"}));
}

TEST_F(ListadosLibros, HojasDePeticionPorModo) {
  TLibrosHojasPeticionForm f(p);
  elegir(f, "ESO", "1");
  f.Imprimir(TListadoLibrosCursoForm::CursoActual);
  EXPECT_EQ(column(QStringLiteral("TempHPet"), QStringLiteral("NIVCUR"), FolderKind::Workstation),
            QStringList({"ESO1"}));
  f.Imprimir(TListadoLibrosCursoForm::NivelActual);
  // Unlike the stock listing, the request sheets include ESO3, which has no books at all.
  EXPECT_EQ(column(QStringLiteral("TempHPet"), QStringLiteral("NIVCUR"), FolderKind::Workstation),
            QStringList({"ESO2", "ESO1", "ESO3"}));
  EXPECT_EQ(servicios.informes, QStringList({"HojasPet.TLA", "HojasPet.TLA"}));
  // One sheet per course, each with its own books.
  const QString texto = pdf("HojasPet.TLA");
  // The form feed "\f" marks a page break in the extracted text, so finding it between two courses
  // shows that each starts on a new page. This runs before the next Imprimir, which fills TempHPet
  // with more courses.
  EXPECT_TRUE(informetest::enOrden(
      texto, {"HOJA DE PETICIÓN DE LIBROS DE TEXTO", "Curso: 2", "\f", "Curso: 1",
              "MATEMÁTICAS 1", "ANAYA", "45,90", "Firma del padre", "\f", "Curso: 3",
              "Firma del padre"}))
      << texto.toStdString();
  // A book without a title yet is not offered.
  EXPECT_EQ(texto.count(QStringLiteral("45,90")), 1);
  f.Imprimir(TListadoLibrosCursoForm::Todos);
  // BACH comes before ESO although it is stored after it, while the courses of ESO keep their
  // stored order.
  EXPECT_EQ(column(QStringLiteral("TempHPet"), QStringLiteral("NIVCUR"), FolderKind::Workstation),
            QStringList({"BACH1", "ESO2", "ESO1", "ESO3"}));
}

// Pupils and their books: 1st of ESO with five books (the last two with the same title), ANA with
// the second and fourth, BEA with the second and fifth, CARLOS with none; 3rd of ESO without books.
class AlumnosYLibros : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"NIVELES", "NIVCUR", "LIBROS", "ALUMNOS", "FACTURAC", "CENTRO"})
      create(QString::fromLatin1(t));
    row(QStringLiteral("CENTRO"), {{"NOMBRE", "IES DE PRUEBA"}});
    row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
    for (const char* c : {"1", "3"})
      row(QStringLiteral("NIVCUR"), {{"NIVEL", "ESO"}, {"CURSO", c}, {"NIVCURSO", QStringLiteral("ESO") + c}});
    const char* libros[][2] = {{"MAT", "MATEMÁTICAS 1"}, {"LEN", "LENGUA 1"}, {"ING", "INGLÉS 1"},
                               {"GH", "HISTORIA"}, {"BG", "HISTORIA"}};
    // Books are numbered from 1, so HISTORIA is both book 4, subject GH, and book 5, subject BG.
    for (int i = 0; i < 5; ++i) libro(i + 1, libros[i][0], libros[i][1]);
    for (const auto& [e, n] : {std::pair{"100", "ANA"}, {"101", "BEA"}, {"102", "CARLOS"}})
      row(QStringLiteral("ALUMNOS"), {{"EXPED", e}, {"NOMBRE", n}, {"APELLIDO1", "RUIZ"},
                                      {"APELLIDO2", "PEREZ"}, {"TURNO", "D"}, {"NIVEL", "ESO"},
                                      {"CURSO", "1"}, {"GRUPO", "A"}});
    // The key joins file number, concept 5 and book number: "10052" is pupil 100 with book 2. The
    // "10251" added below would read as pupil 102 with book 1, and only its concept of 1 tells it
    // apart.
    for (const char* clave : {"10052", "10054", "10152", "10155"})
      row(QStringLiteral("FACTURAC"), {{"EXPEDCC", clave}, {"CONCEPTO", 5}});
    // A line of another concept whose key looks like a book's is not a book.
    row(QStringLiteral("FACTURAC"), {{"EXPEDCC", "10251"}, {"CONCEPTO", 1}});
  }
  // Kept apart from SetUp because a test adds more books to the same course.
  void libro(int numero, const char* asig, const char* titulo) {
    row(QStringLiteral("LIBROS"),
        {{"NUMERO", numero}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"NIVCUR", "ESO1"},
         {"CODASIG", asig}, {"TITULONUE", titulo}, {"AUTORNUE", "PÉREZ, A."},
         {"EDITORNUE", "ANAYA"}});
  }
  QString pdf(const char* plantilla) {
    const QString nombre = QString::fromLatin1(plantilla);
    QFile::copy(tavtest::kProgramaConstruido + u'/' + nombre, p.PathPrograma + nombre);
    const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + nombre);
    tav::report::renderPageImage(doc, 0, 60)
        .save(tavtest::binaryDir() + "/screenshots/libros_" + nombre + ".png");
    return informetest::textoPdf(doc);
  }
};

TEST_F(AlumnosYLibros, TablaDeAlumnosContraLibros) {
  TAlumnosLibrosAsignadosForm f(p);
  f.NivelBox->setCurrentText(QStringLiteral("ESO"));
  f.CursoBox->setCurrentText(QStringLiteral("1"));
  QStringList filas;
  f.Tabla->forEachRow([&] {
    QString marcas;
    // Six fields are read for five books, so the last digit shows that a column without a book
    // stays at 0. CARLOS has no book and therefore no row.
    for (int i = 0; i < 6; ++i)
      marcas += QString::number(f.Tabla->field(QStringLiteral("Campo%1").arg(i))->asInteger());
    filas << f.Tabla->field("ALUMNO")->asString().trimmed() + u' ' + marcas;
    return true;
  });
  EXPECT_EQ(filas, QStringList({"RUIZ PEREZ, ANA 010100", "RUIZ PEREZ, BEA 010010"}));
  QStringList pie;
  for (int c = 0; c < 7; ++c) pie << f.Rejilla->footerText(c);
  // Columns 0 and 1 belong to the pupil, and the books start at column 2. The two HISTORIA books
  // have one pupil each, so they are counted by number and not by title.
  EXPECT_EQ(pie, QStringList({"Totales:", "", "0", "2", "0", "1", "1"}));
  EXPECT_TRUE(f.BotonImprimir->isEnabled());

  f.Imprimir();
  EXPECT_EQ(servicios.informes, QStringList({"AlumLib.TLA"}));
  // Campo numbers start at 0, so CAMPO3 is the fourth book, and this table holds its subject code
  // as a heading.
  EXPECT_EQ(column(QStringLiteral("TempALi0"), QStringLiteral("CAMPO3"), FolderKind::Workstation),
            QStringList({"GH"}));
  // Columns laid out as words one blank apart: the subjects over the marks and the totals.
  const QString texto = pdf("AlumLib.TLA").simplified();
  // A book the pupil lacks prints nothing, so once the blanks are collapsed ANA and BEA both read
  // "A X X", where A is the group. The digits checked above are what tells their books apart.
  EXPECT_TRUE(informetest::enOrden(texto, {"Alumnos y Libros asignados", "Gr. MAT LEN ING GH BG",
                                           "RUIZ PEREZ, ANA A X X", "RUIZ PEREZ, BEA A X X",
                                           "Totales: 0 2 0 1 1"}))
      << texto.toStdString();
}

TEST_F(AlumnosYLibros, MasLibrosQueColumnasSeAvisa) {
  // With the five of SetUp this makes 33 books, two more than the table has columns for. The
  // temporary bytes behind constData() live until the end of the call, which is long enough for
  // `libro` to use them.
  for (int n = 6; n <= 33; ++n) libro(n, "OPT", QStringLiteral("LIBRO %1").arg(n).toUtf8().constData());
  TAlumnosLibrosAsignadosForm f(p);
  f.NivelBox->setCurrentText(QStringLiteral("ESO"));
  f.CursoBox->setCurrentText(QStringLiteral("1"));
  // A single warning names both books left out. It is an ASSERT because the next lines read
  // messages()[0].
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("OPT (LIBRO 32)\nOPT (LIBRO 33)")))
      << messages()[0].toStdString();
  EXPECT_FALSE(messages()[0].contains(QStringLiteral("LIBRO 31")));
  // The first two columns are the pupil's, so book 31 is at 2 + 30. Nobody has it, and its total
  // is 0 instead of empty.
  EXPECT_EQ(f.Rejilla->footerText(2 + 30), QStringLiteral("0"));  // the 31st book has its column
}

TEST_F(AlumnosYLibros, AlumnosDeUnLibro) {
  TLibrosAlumnosForm f(p);
  f.NivelBox->setCurrentText(QStringLiteral("ESO"));
  f.CursoBox->setCurrentText(QStringLiteral("3"));
  // Choosing a course without books already gives the message, with no button pressed.
  EXPECT_EQ(messages(), QStringList({"No hay Libros definidos en el Nivel-Curso"}));
  f.CursoBox->setCurrentText(QStringLiteral("1"));
  EXPECT_EQ(f.LibroBox->count(), 5);
  // Two books with one title: either choice gives the pupils of the first (ANA's book 4).
  f.LibroBox->setCurrentIndex(4);
  // The choice of a book alone fills TempLiA1, before anything is printed. Index 4 is book 5,
  // which BEA has, yet the row found is ANA's.
  EXPECT_EQ(column(QStringLiteral("TempLiA1"), QStringLiteral("EXPED"), FolderKind::Workstation),
            QStringList({"100"}));
  f.LibroBox->setCurrentText(QStringLiteral("LENGUA 1"));
  EXPECT_EQ(column(QStringLiteral("TempLiA1"), QStringLiteral("ALUMNO"), FolderKind::Workstation),
            QStringList({"RUIZ PEREZ, ANA", "RUIZ PEREZ, BEA"}));
  f.Imprimir();
  EXPECT_EQ(servicios.informes, QStringList({"LibAlum.TLA"}));
  // The report covers the last book chosen, LENGUA 1, and not the HISTORIA chosen before it.
  EXPECT_TRUE(informetest::enOrden(pdf("LibAlum.TLA"),
                                   {"Libros y Alumnos", "Asignatura: LEN", "LENGUA 1",
                                    "PÉREZ, A. - ANAYA", "RUIZ PEREZ, ANA", "RUIZ PEREZ, BEA",
                                    "Total: 2 alumnos"}));
}

}  // namespace
