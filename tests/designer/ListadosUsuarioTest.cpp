// The listings users define, pupils and teachers, over the demonstration school: the filters
// against counts made here from the tables themselves, the page, what is refused before anything
// is printed, and the editor and chooser keeping the stored definitions whole.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "BuildFolders.h"
#include "EscuelaDemo.h"
#include "UiTestSupport.h"
#include "data/Rows.h"
#include "designer/DefinicionesListado.h"
#include "designer/FiltroListado.h"
#include "designer/InformeListado.h"
#include "designer/MotorListado.h"
#include "designer/TConfListas.h"
#include "designer/TListaListadosForm.h"
#include "designer/TSelListaDlg.h"
#include "report/PreviewWindow.h"
#include "report/Renderer.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"

using namespace tav::designer;

namespace {

SeleccionListado PorNombre() {
  SeleccionListado s;
  s.Orden = SeleccionListado::PorNombre;
  return s;
}

// --- The filter of a column, alone. ---

struct CasoFiltro {
  const char* filtro;
  TipoValorListado tipo;
  QVariant valor;
  bool cumple;
};

TEST(FiltroListado, EachOperatorDoesWhatTheEditorsHelpSays) {
  using T = TipoValorListado;
  const QList<CasoFiltro> casos = {
      {"=1A", T::Texto, "1A", true},
      {"=1A", T::Texto, "1AB", false},
      {"= 1A", T::Texto, "1A", false},  // the value starts right after the operator
      {"#1A", T::Texto, "1B", true},
      {"#1A", T::Texto, "1A", false},
      {"<B", T::Texto, "B", true},  // "<" takes the value itself too
      {"<B", T::Texto, "C", false},
      {">B", T::Texto, "B", true},
      {">B", T::Texto, "A", false},
      {">a", T::Texto, "B", false},  // code order, capitals first: no dictionary order
      {"=a", T::Texto, "A", false},  // capitals apart
      // No operator: the filter in the value, or the value in the filter.
      {"1A", T::Texto, "X1AY", true},
      {"1A", T::Texto, "1", true},
      {"1A", T::Texto, "A", true},
      {"1A", T::Texto, "2", false},
      {"1A", T::Texto, "", false},  // an empty value is in no filter
      {"a", T::Texto, "A", false},
      {">20", T::Numero, 100.0, true},  // by value, not as text
      {"<20", T::Numero, 100.0, false},
      {"7,5", T::Numero, 7.5, true},
      {"2", T::Numero, 12.0, false},  // no operator on a number: equal, not contained
      {"=01/02/2012", T::Fecha, QDate(2012, 2, 1), true},
      {">01/02/2012", T::Fecha, QDate(2012, 1, 31), false},
      {"#01/02/2012", T::Fecha, QDate(), true},
      // Subject lists: the last item with "=" or "#" is looked for with its comma, the others
      // anywhere in the list.
      {"#REL", T::ListaAsignaturas, "MAT,LEN,", true},
      {"#REL", T::ListaAsignaturas, "MAT,REL,", false},
      {"#REL", T::ListaAsignaturas, "MAT,RELI,", true},
      {"#REL,MAT", T::ListaAsignaturas, "RELI,MATE,", false},  // not last: REL anywhere
      {"=MAT,=FIS", T::ListaAsignaturas, "FIS,MAT,", true},
      {"=MAT,=FIS", T::ListaAsignaturas, "MATE,FIS,", true},
      {"=MAT,=FIS", T::ListaAsignaturas, "MAT,FISICA,", false},
      {"=FIS,=MAT", T::ListaAsignaturas, "MATE,FIS,", false},
      {"=MAT, =FIS", T::ListaAsignaturas, "MAT,FIS,", false},  // a blank is part of the item
      {"=MAT,", T::ListaAsignaturas, "MATE,", true},  // the last item is the empty one
      {"MAT", T::ListaAsignaturas, "MATE,", true},     // no operator: no comma added
      {"=MAT", T::ListaAsignaturas, "MATE,", false},
      {"=MAT", T::ListaAsignaturas, "MAT-A,", false},  // an option carries its division
      {"=MAT-A", T::ListaAsignaturas, "MAT-A,", true},
      {"=MAT(1)", T::ListaAsignaturas, "MAT(1),", true},  // pending from course 1
      {"<MAT", T::ListaAsignaturas, "MAT,", false},       // "<" is part of the subject
      {"<MAT", T::ListaAsignaturas, "A<MAT,", true},
      {"INFORMATICA", T::ListaAsignaturas, "INFORMATICO,", true},  // items cut to 10
      {"=INFORMATICA", T::ListaAsignaturas, "INFORMATICA,", false},
      {"=,#", T::ListaAsignaturas, "", true},
      {"=,#", T::ListaAsignaturas, "MAT,", false},
  };
  for (const auto& c : casos) {
    FiltroListado f(QString::fromUtf8(c.filtro), c.tipo);
    EXPECT_TRUE(f.Error().isEmpty()) << c.filtro;
    EXPECT_EQ(f.Cumple(c.valor), c.cumple) << c.filtro << " / " << c.valor.toString().toStdString();
  }
}

TEST(FiltroListado, AFilterThatCannotBeReadSaysWhyAndLetsNothingThrough) {
  using T = TipoValorListado;
  for (const auto& [filtro, tipo] : QList<QPair<QString, T>>{{"<abc", T::Numero},
                                                              {"=", T::Numero},
                                                              {"=31/02/2012", T::Fecha},
                                                              {"ayer", T::Fecha}}) {
    FiltroListado f(filtro, tipo);
    EXPECT_FALSE(f.Error().isEmpty()) << filtro.toStdString();
    EXPECT_FALSE(f.Cumple(QVariant())) << filtro.toStdString();
  }
  EXPECT_TRUE(FiltroListado("  ", T::Numero).Cumple(1.0));
}

// --- Listings over the demonstration school. ---

class ListadosUsuario : public tavtest::EscuelaDemoTest {
 protected:
  // A new listing of `clase` with the columns named in `posiciones` printed at those x.
  static int Nuevo(const ClaseListado& clase, const QMap<QString, double>& posiciones) {
    const int clave = *NuevaClave(p(), clase);
    CrearListado(p(), clase, clave);
    for (auto it = posiciones.begin(); it != posiciones.end(); ++it)
      Columna(clase, clave, it.key(), [&](tav::data::TableDataset& t) {
        t.field("XPOS")->setValue(it.value());
        t.field("LONG")->setValue(60.0);
      });
    return clave;
  }
  static void Columna(const ClaseListado& clase, int clave, const QString& nombre,
                      const std::function<void(tav::data::TableDataset&)>& cambio) {
    auto t = tav::data::openTable(p().Bases, "TavDatos", clase.TablaColumnas, "CLAVE",
                                  tav::data::Access::Writable);
    for (t->first(); !t->eof(); t->next())
      if (t->field("CLAVE")->asInteger() == clave && tav::data::text(*t, "NOMBRE") == nombre) {
        t->edit();
        cambio(*t);
        t->post();
        return;
      }
    FAIL() << "no column " << nombre.toStdString();
  }
  static void Filtro(const ClaseListado& clase, int clave, const QString& nombre, const QString& f) {
    Columna(clase, clave, nombre, [&](tav::data::TableDataset& t) { t.field("FILTRO")->setValue(f); });
  }
  static void Cabecera(const ClaseListado& clase, int clave, const char* campo, const QVariant& v) {
    auto t = tav::data::openTable(p().Bases, "TavDatos", clase.TablaCabecera, "CLAVE",
                                  tav::data::Access::Writable);
    ASSERT_TRUE(t->locate("CLAVE", clave));
    t->edit();
    t->field(campo)->setValue(v);
    t->post();
  }
  static QString T(const QVariantMap& fila, const char* campo) {
    return fila.value(campo).toString().trimmed();
  }
  static QStringList Textos(const tav::report::Document& d) {
    QStringList out;
    for (const auto& pg : d.pages) out << pg.texts();
    return out;
  }
};

TEST_F(ListadosUsuario, EachFilterListsThePupilsCountedFromTheTables) {
  const auto alumnos = tabla("ALUMNOS");
  // Each pupil's subjects as the listing prints them, a comma after each.
  QHash<QString, QString> asignaturas;
  for (const auto& a : tabla("ALUMASG")) asignaturas[T(a, "EXPED")] += T(a, "ASIG") + ",";
  const auto& clase = ClaseListado::DeAlumnos();
  const int clave = Nuevo(clase, {{"APELLIDOS_NOMBRE", 10}, {"GRUPO", 80}});

  // A text filter with no operator: the filter in the value or the value in the filter.
  auto parecido = [](const QString& valor, const QString& filtro) {
    return valor.contains(filtro) || (!valor.isEmpty() && filtro.contains(valor));
  };
  struct Caso {
    QString columna, filtro;
    std::function<bool(const QVariantMap&)> entra;
  };
  const QDate fecha(2012, 6, 30);
  const QList<Caso> casos = {
      {"NIVEL", "=ESO", [](auto& a) { return T(a, "NIVEL") == "ESO"; }},
      {"NIVEL", "#ESO", [](auto& a) { return T(a, "NIVEL") != "ESO"; }},
      {"CURSO", "<2", [](auto& a) { return T(a, "CURSO") <= "2"; }},
      {"CURSO", ">3", [](auto& a) { return T(a, "CURSO") >= "3"; }},
      {"APELLIDO1", "EZ", [&](auto& a) { return parecido(T(a, "APELLIDO1"), "EZ"); }},
      // Groups "A" and "B" are both in "AB".
      {"GRUPO", "AB", [&](auto& a) { return parecido(T(a, "GRUPO"), "AB"); }},
      {"GRUPO", "=A", [](auto& a) { return T(a, "GRUPO") == "A"; }},
      {"FENAC", ">30/06/2012", [&](auto& a) { return a.value("FENAC").toDate() >= fecha; }},
      {"FENAC", "<30/06/2012",
       [&](auto& a) { auto d = a.value("FENAC").toDate(); return d.isValid() && d <= fecha; }},
      {"ASIGNATURAS", "#REL", [&](auto& a) { return !asignaturas[T(a, "EXPED")].contains("REL,"); }},
      // The first item anywhere in the list (MAT, MACS), the last one a whole subject.
      {"ASIGNATURAS", "=MA,=FR",
       [&](auto& a) { auto& l = asignaturas[T(a, "EXPED")]; return l.contains("MA") && l.contains("FR,"); }},
  };
  MotorListado motor(p(), clase);
  motor.PonerSeleccion(PorNombre());
  for (const Caso& c : casos) {
    Filtro(clase, clave, c.columna, c.filtro);
    const int esperados = int(std::count_if(alumnos.begin(), alumnos.end(), c.entra));
    // The demonstration school has pupils on both sides of each filter.
    EXPECT_GT(esperados, 0) << c.columna.toStdString() << " " << c.filtro.toStdString();
    EXPECT_LT(esperados, alumnos.size()) << c.columna.toStdString() << " " << c.filtro.toStdString();
    ASSERT_TRUE(motor.Generar(clave)) << motor.Errores().join('\n').toStdString();
    EXPECT_TRUE(motor.Avisos().isEmpty()) << motor.Avisos().join('\n').toStdString();
    EXPECT_EQ(motor.Lineas(), esperados) << c.columna.toStdString() << " " << c.filtro.toStdString();
    Filtro(clase, clave, c.columna, {});
  }
}

TEST_F(ListadosUsuario, ByGroupsEachGroupStartsAPageWithItsLineAndNumbersFromOne) {
  const auto& clase = ClaseListado::DeAlumnos();
  const int clave = Nuevo(clase, {{"NUM_LINEA", 5}, {"APELLIDOS_NOMBRE", 20}});
  SeleccionListado s;
  s.Orden = SeleccionListado::PorGrupos;
  s.Turno = "D";
  s.Nivel = "ESO";
  s.Curso = "1";
  MotorListado motor(p(), clase);
  motor.PonerSeleccion(s);
  const auto doc = motor.Generar(clave);
  ASSERT_TRUE(doc);
  int enA = 0;
  for (const auto& a : tabla("ALUMNOS"))
    enA += T(a, "TURNO") == "D" && T(a, "NIVEL") == "ESO" && T(a, "CURSO") == "1" && T(a, "GRUPO") == "A";
  QStringList lineasGrupo;
  for (const auto& pg : doc->pages)
    for (const QString& t : pg.texts())
      if (t.startsWith("TURNO: ")) lineasGrupo << t;
  EXPECT_TRUE(lineasGrupo.contains("TURNO: D  NIVEL: ESO  CURSO: 1  GRUPO: A"));
  EXPECT_TRUE(lineasGrupo.contains("TURNO: D  NIVEL: ESO  CURSO: 1  GRUPO: B"));
  // Group B's first page starts again at line 1, after group A's last line.
  const QStringList todo = Textos(*doc);
  EXPECT_TRUE(todo.contains(QString::number(enA)));
  EXPECT_FALSE(todo.contains(QString::number(motor.Lineas())) && motor.Lineas() > enA * 2);
  EXPECT_GE(doc->pages.size(), 2u);
}

TEST_F(ListadosUsuario, ATeacherListingListsEveryTeacherInNameOrderAndPrintsToPdf) {
  const auto profesores = tabla("PROFESOR");
  const auto& clase = ClaseListado::DeProfesores();
  const int clave = Nuevo(clase, {{"NUM_LINEA", 2}, {"NOMBRE", 12}, {"DEPARTAMEN", 100}});
  Cabecera(clase, clave, "TITULO", "Claustro por departamentos");
  MotorListado motor(p(), clase);
  auto doc = motor.Generar(clave);
  ASSERT_TRUE(doc);
  EXPECT_EQ(motor.Lineas(), profesores.size());

  // A department filter keeps exactly that department's teachers.
  const QString dep = T(profesores.first(), "DEPARTAMEN");
  Filtro(clase, clave, "DEPARTAMEN", "=" + dep);
  doc = motor.Generar(clave);
  ASSERT_TRUE(doc);
  EXPECT_EQ(motor.Lineas(), std::count_if(profesores.begin(), profesores.end(),
                                          [&](auto& pr) { return T(pr, "DEPARTAMEN") == dep; }));

  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QTemporaryDir dir;
  const QString pdf = dir.filePath("profesores.pdf");
  ASSERT_TRUE(tav::report::exportPdf(*doc, pdf));
  QProcess pt;
  pt.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(pt.waitForFinished(30000));
  const QString texto = QString::fromUtf8(pt.readAllStandardOutput());
  EXPECT_TRUE(texto.contains("Claustro por departamentos"));
  EXPECT_TRUE(texto.contains(QRegularExpression("Página:\\s+1\\b"))) << texto.toStdString();
  for (const auto& pr : profesores)
    EXPECT_EQ(texto.contains(T(pr, "NOMBRE")), T(pr, "DEPARTAMEN") == dep) << T(pr, "NOMBRE").toStdString();
}

TEST_F(ListadosUsuario, AValueThatCannotBeUsedIsRefusedBeforeAnythingIsPrinted) {
  const auto& clase = ClaseListado::DeAlumnos();
  const int clave = Nuevo(clase, {{"APELLIDOS_NOMBRE", 10}});
  MotorListado motor(p(), clase);
  // Record numbers that are not numbers.
  SeleccionListado s;
  s.Orden = SeleccionListado::PorExpediente;
  s.Desde = "2O";
  motor.PonerSeleccion(s);
  EXPECT_FALSE(motor.Generar(clave));
  ASSERT_EQ(motor.Errores().size(), 1);
  EXPECT_TRUE(motor.Errores()[0].contains("«Desde»")) << motor.Errores()[0].toStdString();
  // ... and the dialog does not close on them.
  {
    TSelListaDlg dlg(p());
    dlg.Indice->setCurrentIndex(SeleccionListado::PorExpediente);
    dlg.HastaEdit->setText("abc");
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_FALSE(sink.messages.isEmpty());
    EXPECT_TRUE(sink.messages.last().text.contains("«Hasta»"));
  }
  // A range of numbers is numeric: "Desde" 20 keeps record numbers of three digits.
  s.Desde = "20";
  motor.PonerSeleccion(s);
  ASSERT_TRUE(motor.Generar(clave));
  int desde20 = 0;
  for (const auto& a : tabla("ALUMNOS")) desde20 += T(a, "EXPED").toInt() >= 20;
  EXPECT_EQ(motor.Lineas(), desde20);

  // A page that cannot be laid out.
  Cabecera(clase, clave, "ALTOLINEA", 0.0);
  Cabecera(clase, clave, "SIZEPAG", 27);
  Cabecera(clase, clave, "ANCHOPAG", 0.0);
  EXPECT_FALSE(motor.Generar(clave));
  EXPECT_EQ(motor.Errores().size(), 2) << motor.Errores().join('\n').toStdString();
  Cabecera(clase, clave, "ALTOLINEA", 6.0);
  Cabecera(clase, clave, "SIZEPAG", 9);

  // A column of no field and a filter that is no date: each named once, left out, the rest printed.
  Columna(clase, clave, "ANO", [](auto& t) {
    t.field("NOMBRE")->setValue("NO_EXISTE");
    t.field("CAMPO")->setValue("Inventado");
    t.field("XPOS")->setValue(30.0);
  });
  Filtro(clase, clave, "FENAC", ">mañana");
  motor.PonerSeleccion(PorNombre());
  ASSERT_TRUE(motor.Generar(clave));
  EXPECT_EQ(motor.Lineas(), tabla("ALUMNOS").size());
  ASSERT_EQ(motor.Avisos().size(), 2);
  EXPECT_TRUE(motor.Avisos().join('\n').contains("«Inventado»"));
  // A column is named by its title, which a new listing takes from the field's caption.
  EXPECT_TRUE(motor.Avisos().join('\n').contains("«Fecha de nacimiento»"));
}

TEST_F(ListadosUsuario, TheEditorKeepsTheHeaderHoweverItIsClosed) {
  const auto& clase = ClaseListado::DeAlumnos();
  int clave = -1;
  {
    TConfListas editor(p());
    editor.NuevoListado();
    clave = editor.ClaveActual();
    ASSERT_GE(clave, 0);
    editor.EditTITULO->setText("Alumnos con transporte");
    Q_EMIT editor.EditTITULO->textEdited(editor.EditTITULO->text());  // as typed
    editor.show();
    editor.close();  // the close box, not "Salir"
  }
  const auto cabecera = LeerCabecera(p(), clase, clave);
  ASSERT_TRUE(cabecera);
  EXPECT_EQ(cabecera->Titulo, "Alumnos con transporte");
  EXPECT_EQ(cabecera->SizePag, 9);
  EXPECT_DOUBLE_EQ(cabecera->AltoPag, 297.0);
  EXPECT_EQ(cabecera->Bordes, 3);
  int columnas = 0;
  QStringList nombres;
  for (const auto& c : tabla(clase.TablaColumnas))
    if (c.value("CLAVE").toInt() == clave) {
      ++columnas;
      nombres << T(c, "NOMBRE");
      EXPECT_EQ(c.value("XPOS").toDouble(), 0.0);
    }
  EXPECT_FALSE(nombres.contains("FOTO"));
  EXPECT_EQ(nombres.mid(nombres.size() - 5),
            QStringList({"ASIGNATURAS", "OPTATIVAS", "PENDIENTES", "APELLIDOS_NOMBRE", "NUM_LINEA"}));
  EXPECT_GT(columnas, 50);
}

TEST_F(ListadosUsuario, TheChooserDeletesAListingWithItsColumnsAndClearsOrphans) {
  const auto& clase = ClaseListado::DeAlumnos();
  const int borrado = Nuevo(clase, {});
  const int huerfano = Nuevo(clase, {});
  {  // a header lost some other way leaves its columns behind
    auto t = tav::data::openTable(p().Bases, "TavDatos", clase.TablaCabecera, "CLAVE",
                                  tav::data::Access::Writable);
    ASSERT_TRUE(t->locate("CLAVE", huerfano));
    t->remove();
  }
  auto columnasDe = [&](int clave) {
    int n = 0;
    for (const auto& c : tabla(clase.TablaColumnas)) n += c.value("CLAVE").toInt() == clave;
    return n;
  };
  ASSERT_GT(columnasDe(huerfano), 0);
  TListaListadosForm elector(p());
  EXPECT_EQ(columnasDe(huerfano), 0);
  ASSERT_TRUE(elector.Listados()->locate("CLAVE", borrado));
  sink.answers << tav::ui::Button::Cancel;
  elector.BorrarListado();
  EXPECT_TRUE(LeerCabecera(p(), clase, borrado));
  EXPECT_GT(columnasDe(borrado), 0);
  sink.answers << tav::ui::Button::Ok;
  elector.BorrarListado();
  EXPECT_EQ(sink.messages.last().text, "¿Seguro que quiere borrar este listado?");
  EXPECT_EQ(sink.messages.last().caption, "Atención");
  EXPECT_EQ(sink.messages.last().defaultButton, tav::ui::Button::Cancel);  // not on Enter
  EXPECT_FALSE(LeerCabecera(p(), clase, borrado));
  EXPECT_EQ(columnasDe(borrado), 0);
}

TEST_F(ListadosUsuario, TheChooserShowsItsTitleColumnWhole) {
  TListaListadosForm elector(p());
  elector.show();
  QApplication::processEvents();
  EXPECT_LE(elector.Rejilla->columnWidth(0), elector.Rejilla->viewport()->width());
}

TEST_F(ListadosUsuario, APupilListingOnPaperForReview) {
  const auto& clase = ClaseListado::DeAlumnos();
  const int clave = Nuevo(clase, {{"NUM_LINEA", 1}, {"APELLIDOS_NOMBRE", 10}, {"GRUPO", 80}});
  Columna(clase, clave, "ASIGNATURAS", [](auto& t) {
    t.field("XPOS")->setValue(95.0);
    t.field("LONG")->setValue(90.0);
    t.field("FILTRO")->setValue("#REL");
  });
  Cabecera(clase, clave, "TITULO", "Alumnos sin Religión");
  MotorListado motor(p(), clase);
  SeleccionListado s;
  s.Orden = SeleccionListado::PorGrupos;
  s.Turno = "D";
  s.Nivel = "ESO";
  s.Curso = "2";
  s.Grupo = "A";
  motor.PonerSeleccion(s);
  const auto doc = motor.Generar(clave);
  ASSERT_TRUE(doc);
  const QString dir = tavtest::binaryDir() + "/revision";
  QDir().mkpath(dir);
  ASSERT_TRUE(tav::report::exportPdf(*doc, dir + "/listado-alumnos.pdf"));
  tav::report::renderPageImage(*doc, 0, 60).save(dir + "/listado-alumnos.png");
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QProcess pt;
  pt.start("pdftotext", {"-layout", dir + "/listado-alumnos.pdf", "-"});
  ASSERT_TRUE(pt.waitForFinished(30000));
  const QString texto = QString::fromUtf8(pt.readAllStandardOutput());
  EXPECT_TRUE(texto.contains("Alumnos sin Religión"));
  EXPECT_TRUE(texto.contains("GRUPO: A"));
  EXPECT_FALSE(texto.contains("REL,"));
  EXPECT_TRUE(texto.contains("Apellidos y nombre"));  // the column's title, in words
}

}  // namespace

namespace {

TEST_F(ListadosUsuario, TheDemonstrationListingsPrintWhatTheirFiltersSay) {
  // Each pupil's subjects as the listing prints them, a comma after each.
  QHash<QString, QString> asignaturas;
  for (const auto& a : tabla("ALUMASG")) asignaturas[T(a, "EXPED")] += T(a, "ASIG") + ",";
  int esperados = 0;
  for (const auto& a : tabla("ALUMNOS"))
    esperados += T(a, "NIVEL") == "ESO" && !asignaturas[T(a, "EXPED")].contains("REL,");
  MotorListado alumnos(p(), ClaseListado::DeAlumnos());
  alumnos.PonerSeleccion(PorNombre());
  ASSERT_TRUE(alumnos.Generar(1001));
  EXPECT_GT(esperados, 0);
  EXPECT_EQ(alumnos.Lineas(), esperados);
  MotorListado profesores(p(), ClaseListado::DeProfesores());
  const auto doc = profesores.Generar(2001);
  ASSERT_TRUE(doc);
  EXPECT_EQ(profesores.Lineas(), tabla("PROFESOR").size());
  EXPECT_TRUE(Textos(*doc).contains("Profesores por departamento"));
}

}  // namespace

// --- The listing editor as the office sees it. ---

namespace {

// A modal window left open by a fault would hang the test: it is closed after a while.
void CerrarModalesTrasEspera() {
  QTimer::singleShot(2000, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
}

}  // namespace

// On a 1366 × 768 screen the title, the column grid and the help on filters each have their
// room; labels and column titles are words, not field names; the page's sizes have two decimals.
TEST_F(ListadosUsuario, TheEditorUsesTheScreenAndSpeaksInWords) {
  TConfListas editor(p());
  editor.NuevoListado();
  editor.resize(1366, 768);
  editor.show();
  QApplication::processEvents();
  uitest::saveScreenshot(&editor, QStringLiteral("configurador-listado-nuevo"));

  EXPECT_GE(editor.EditTITULO->width(), 250);
  const int fila = editor.Rejilla->verticalHeader()->defaultSectionSize();
  EXPECT_GE(editor.Rejilla->viewport()->height(), 15 * fila);
  auto* ayuda = editor.findChild<QLabel*>("AyudaFiltros");
  ASSERT_NE(ayuda, nullptr);
  EXPECT_GE(ayuda->height(), ayuda->heightForWidth(ayuda->width()));  // whole, not cut
  EXPECT_LE(ayuda->visibleRegion().boundingRect().height(), editor.Rejilla->height());

  for (const QLabel* l : editor.findChildren<QLabel*>())
    EXPECT_NE(l->text(), l->text().toUpper()) << l->text().toStdString();  // no "TITULO"
  EXPECT_EQ(editor.AltoPag->text(), "297,00");
  EXPECT_EQ(editor.AnchoPag->text(), "210,00");

  const struct {
    const char* nombre;
    const char* titulo;
  } casos[] = {{"FENAC", "Fecha de nacimiento"},
               {"APELLIDO1", "Primer apellido"},
               {"APELLIDOS_NOMBRE", "Apellidos y nombre"},
               {"NUMLIBRO2", "Numlibro 2"}};
  QMap<QString, QString> titulos;
  for (const auto& c : tabla(ClaseListado::DeAlumnos().TablaColumnas))
    if (c.value("CLAVE").toInt() == editor.ClaveActual()) titulos[T(c, "NOMBRE")] = T(c, "CAMPO");
  for (const auto& c : casos) EXPECT_EQ(titulos.value(c.nombre), c.titulo) << c.nombre;
  const int clave = editor.ClaveActual();
  editor.close();

  // The new listing with two columns placed, as its preview shows it, for review.
  const auto& clase = ClaseListado::DeAlumnos();
  for (const auto& [nombre, x] : {std::pair{"APELLIDOS_NOMBRE", 10.0}, std::pair{"GRUPO", 80.0}})
    Columna(clase, clave, nombre, [x = x](auto& t) { t.field("XPOS")->setValue(x); });
  MotorListado motor(p(), clase);
  motor.PonerSeleccion(PorNombre());
  const auto doc = motor.Generar(clave);
  ASSERT_TRUE(doc);
  tav::report::PreviewWindow vista(*doc, QStringLiteral("Nuevo Listado"));
  vista.show();
  QApplication::processEvents();
  uitest::saveScreenshot(&vista, QStringLiteral("configurador-listado-vista-previa"));
}

// A listing with no column placed is not previewed as empty boxes: the user is told how to add
// a column, from the editor and from the chooser alike.
TEST_F(ListadosUsuario, AListingWithNoColumnSaysHowToAddOne) {
  TConfListas editor(p());
  editor.NuevoListado();
  const int clave = editor.ClaveActual();
  CerrarModalesTrasEspera();
  editor.BVer->click();
  ASSERT_FALSE(sink.messages.isEmpty());
  EXPECT_TRUE(sink.messages.last().text.contains("«Pos Horiz»")) << sink.messages.last().text.toStdString();
  const auto antes = sink.messages.size();
  CerrarModalesTrasEspera();
  EjecutarListado(p(), ClaseListado::DeAlumnos(), clave, InformeListado::VistaPrevia, nullptr);
  ASSERT_EQ(sink.messages.size(), antes + 1);
  EXPECT_TRUE(sink.messages.last().text.contains("«Pos Horiz»"));
}

// Leaving the editor keeps nothing the user did not want: a new listing or unsaved changes are
// asked about, and only "Sí" keeps them.
TEST_F(ListadosUsuario, LeavingTheEditorAsksBeforeKeepingAnything) {
  const auto& clase = ClaseListado::DeAlumnos();
  auto columnasDe = [&](int clave) {
    int n = 0;
    for (const auto& c : tabla(clase.TablaColumnas)) n += c.value("CLAVE").toInt() == clave;
    return n;
  };
  const struct {
    tav::ui::Button respuesta;
    bool guardado, abierto;
  } casos[] = {{tav::ui::Button::No, false, false},
               {tav::ui::Button::Cancel, true, true},
               {tav::ui::Button::Yes, true, false}};
  for (const auto& c : casos) {
    TConfListas editor(p());
    editor.NuevoListado();
    const int clave = editor.ClaveActual();
    editor.show();
    sink.messages.clear();
    sink.answers << c.respuesta;
    editor.BitBtn1->click();
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_EQ(sink.messages.front().text, "¿Guardar el listado nuevo «Nuevo Listado»?");
    EXPECT_EQ(bool(LeerCabecera(p(), clase, clave)), c.guardado);
    EXPECT_EQ(columnasDe(clave) > 0, c.guardado);
    EXPECT_EQ(editor.isVisible(), c.abierto);
    if (c.abierto) {  // kept as it was: left now without a change
      sink.answers << tav::ui::Button::No;
      editor.close();
    }
  }

  // An existing listing: left untouched, nothing is asked; a change refused is not kept.
  const int clave = Nuevo(clase, {});
  TConfListas editor(p());
  editor.Abrir(clave);
  editor.show();
  sink.messages.clear();
  editor.close();
  EXPECT_TRUE(sink.messages.isEmpty());
  TConfListas otro(p());
  otro.Abrir(clave);
  otro.show();
  otro.EditTITULO->setText("Alumnos con comedor");
  Q_EMIT otro.EditTITULO->textEdited(otro.EditTITULO->text());
  sink.answers << tav::ui::Button::No;
  otro.close();
  ASSERT_EQ(sink.messages.size(), 1);
  EXPECT_EQ(sink.messages.front().text, "¿Guardar los cambios del listado «Alumnos con comedor»?");
  EXPECT_EQ(LeerCabecera(p(), clase, clave)->Titulo, "Nuevo Listado");
}
