// The organisation document's window: the page list and its notes, what "&Elaborar" prints, the
// settings of this year and the previous one, and the school years its reports can show.
#include "orgdoc/TDocForm.h"

#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "core/Files.h"
#include "orgdoc/ListasDoc.h"

using tav::orgdoc::AjustesDoc;
using tav::orgdoc::ContextoDoc;
using tav::orgdoc::TablaPaginas;
using tav::orgdoc::TDocForm;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class DocForm : public tavtest::Instalacion {
 protected:
  // Selects the list item of the page, as a click does.
  static void elegir(TDocForm& f, const QString& codigo) {
    // Compares page codes and not item texts, since the text of an item holds more than its code.
    // Setting the current row is what makes the window take the page as chosen.
    for (int i = 0; i < f.ListBoxPagina->count(); ++i)
      if (tav::orgdoc::CodigoDePagina(f.ListBoxPagina->item(i)->text()) == codigo) {
        f.ListBoxPagina->setCurrentRow(i);
        return;
      }
    // FAIL marks the test as failed but leaves only this function, so the test goes on with the
    // page it had before.
    FAIL() << "no hay página " << codigo.toStdString();
  }
  static QStringList nota(const TDocForm& f) {
    return f.MemoExplica->toPlainText().split(QLatin1Char('\n'));
  }
  // Writes Latin-1, one byte for each character. The tests call it before making the TDocForm,
  // whose settings are checked as soon as it exists.
  void escribirDocIni(const QString& carpeta, const QString& texto) const {
    QFile f(carpeta + QStringLiteral("/DOC.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toLatin1());
  }
};

TEST_F(DocForm, LaListaTieneLas48PaginasEnDosColumnasConSusCodigos) {
  TDocForm f(p);
  // An ASSERT, because the slices below rely on fixed positions: mid(43) gives the last five codes
  // only if there are 48.
  ASSERT_EQ(f.ListBoxPagina->count(), 48);
  EXPECT_TRUE(f.ListBoxPagina->isWrapping());
  QStringList codigos;
  for (int i = 0; i < f.ListBoxPagina->count(); ++i)
    codigos << tav::orgdoc::CodigoDePagina(f.ListBoxPagina->item(i)->text());
  EXPECT_EQ(codigos.mid(0, 5), QStringList({"0", "1", "1B", "1C", "1D"}));
  EXPECT_EQ(codigos.mid(17, 7), QStringList({"14A", "14B", "14C", "15", "16", "16B", "17"}));
  EXPECT_EQ(codigos.mid(43), QStringList({"34A", "34B", "35", "36", "37"}));
  // removeDuplicates() returns how many entries it took out, so 0 means that no code appears
  // twice.
  EXPECT_EQ(codigos.removeDuplicates(), 0);

  // As the window opens, the 48 pages stand in two columns of 24, every one in view.
  f.show();
  // The item rectangles depend on the size the list gets when shown, so the pending layout events
  // must run before they are measured.
  QCoreApplication::processEvents();
  const QRect vista = f.ListBoxPagina->viewport()->rect();
  auto izquierda = [&](int i) {
    return f.ListBoxPagina->visualItemRect(f.ListBoxPagina->item(i)).left();
  };
  EXPECT_GT(izquierda(24), izquierda(0));
  for (int i = 0; i < f.ListBoxPagina->count(); ++i) {
    EXPECT_TRUE(vista.contains(f.ListBoxPagina->visualItemRect(f.ListBoxPagina->item(i)))) << i;
    // Items 0 to 23 must share the left edge of item 0, and items 24 to 47 that of item 24.
    EXPECT_EQ(izquierda(i), izquierda(i < 24 ? 0 : 24)) << i;
  }
}

TEST_F(DocForm, ElegirUnaPaginaMuestraLosDatosQueIntervienen) {
  struct Caso {
    const char* codigo;
    QStringList lineas;  // lines 0 to 7 of the note
  };
  const QString guion = QStringLiteral("-");
  const QString datos = u("Datos que intervienen:");
  const Caso casos[] = {
      {"0", {datos, u("- Datos del Centro en Definiciones"), guion, guion, guion, guion, guion, {}}},
      {"1D",
       {datos, u("- Cargos en Definiciones/Categorías especialidades y cargos"),
        u("- Otros cargos de Coord. en Profesores/Datos de profesores"), guion, guion, guion, guion,
        {}}},
      {"11",
       {datos, u("- Nombres de Asignaturas en Definiciones"),
        u("- Asignaturas por cursos(Asig, Nº de Grupos y horas) en Definiciones"),
        u("- Datos de alumnos(Datos académicos) en Matrícula"), u("- Definiciones en D.O.C."), guion,
        guion, {}}},
      {"34A",
       {datos, u("- Locales (Tipo, dimensiones y observaciones) en Inventario"), guion, guion, guion,
        guion, guion, {}}},
      {"36", {u("Solo se imprime el modelo."), guion, guion, guion, guion, guion, guion, {}}},
  };
  TDocForm f(p);
  for (const Caso& c : casos) {
    // Another page first, so that every line must be rewritten.
    elegir(f, QStringLiteral("19"));
    elegir(f, QString::fromLatin1(c.codigo));
    EXPECT_EQ(f.Contexto().Pagina, QString::fromLatin1(c.codigo));
    EXPECT_EQ(nota(f).mid(0, 8), c.lineas) << c.codigo;
  }
  // Page 13 reads nothing: its lines become "-" and the heading stays what it was.
  elegir(f, QStringLiteral("36"));
  elegir(f, QStringLiteral("13"));
  // The heading is still the one page 36 left, not the "Datos que intervienen:" shown for the
  // other pages.
  EXPECT_EQ(nota(f).mid(0, 3),
            QStringList({u("Solo se imprime el modelo."), guion, guion}));
}

TEST_F(DocForm, SinPaginaElegidaNingunBotonHaceNadaMasQueAvisar) {
  TDocForm f(p);
  ASSERT_TRUE(nota(f).first().contains(u("Antes de proceder")));
  f.BotonElaborar->click();
  f.BotonExperto->click();
  // Two equal messages, one from each button.
  EXPECT_EQ(messages(), QStringList(2, u("Seleccione previamente una Página del DOC")));
  EXPECT_TRUE(servicios.informes.isEmpty());
}

TEST_F(DocForm, ElaborarConstruyeLaPaginaYLaImprimeSalvoQueLaRechace) {
  QStringList construidas;
  bool rechazar = true;
  TablaPaginas paginas;
  // `rechazar` is captured by reference, so the one builder rejects the first build and accepts
  // the second once the test changes it.
  paginas[QStringLiteral("4")] = [&](ContextoDoc& c) {
    construidas << c.Pagina;
    c.Rechazada = rechazar;
  };
  paginas[QStringLiteral("19")] = [&](ContextoDoc& c) {
    construidas << c.Pagina;
    // Thrown after the page has been noted, so `construidas` shows that the build began and the
    // error came out of it.
    throw tav::core::IoError(QStringLiteral("No se puede abrir PROFESOR"));
  };
  TDocForm f(p);
  f.PonerPaginas(paginas);

  elegir(f, QStringLiteral("4"));
  f.BotonElaborar->click();
  EXPECT_TRUE(servicios.informes.isEmpty());
  EXPECT_FALSE(f.Contexto().Rechazada);  // cleared for the next build

  rechazar = false;
  f.BotonElaborar->click();
  // A page with no build prints its template straight away.
  elegir(f, QStringLiteral("34A"));
  f.BotonElaborar->click();
  // DOC4.TDO appears once though page 4 was built twice: the rejected build printed nothing. Page
  // 34A is not in the table and still prints.
  EXPECT_EQ(servicios.informes, QStringList({"DOC4.TDO", "DOC34A.TDO"}));

  // A build that fails reaches the error box and prints nothing.
  elegir(f, QStringLiteral("19"));
  f.BotonElaborar->click();
  // Still the two reports from before the failed build.
  EXPECT_EQ(servicios.informes.size(), 2);
  EXPECT_EQ(construidas, QStringList({"4", "4", "19"}));
  ASSERT_FALSE(sink->messages.isEmpty());
  EXPECT_TRUE(sink->messages.last().text.contains(u("PROFESOR")));
}

TEST_F(DocForm, AjustesDelAnoConSusAnchosYLosDelAnteriorConSusValoresPorDefecto) {
  // Current year: every value cut to its width; missing keys empty but "Garantia Social".
  escribirDocIni(p.PathDatos, QStringLiteral("[Estudios]\r\nESO=%1\r\nBachCS=BHCS1,BHCS2\r\n"
                                             "[Opcionesbach]\r\nOpcCS=%2\r\n"
                                             "[Horas]\r\nPrincipio 1=08:30\r\nFinal 20=21:55:00:00\r\n")
                                  .arg(QString(60, QLatin1Char('E')), QString(25, QLatin1Char('O'))));
  // The previous year of another centre is no previous year of this one.
  registrarCurso(2024, QStringLiteral("B"), QStringLiteral("C:\\TAVDATOS\\B2024"));
  // The open year belongs to centre A and the 2024 one to centre B, so only the centre keeps 2024
  // from being taken as the previous course.
  registrarCurso(2025, QStringLiteral("A"), InstalacionTemporal::kRutaDatos, true);

  TDocForm f(p);
  const ContextoDoc& c = f.Contexto();
  EXPECT_EQ(c.Ajustes.ESO, QString(50, QLatin1Char('E')));
  EXPECT_EQ(c.Ajustes.BachCS, QStringLiteral("BHCS1,BHCS2"));
  EXPECT_EQ(c.Ajustes.OpcCS, QString(20, QLatin1Char('O')));
  EXPECT_EQ(c.Ajustes.BachCN, QString());
  EXPECT_EQ(c.Ajustes.CFSUP, QString());
  EXPECT_EQ(c.Ajustes.GarantiaSocial, QStringLiteral("GS"));
  // The keys count from 1 and the arrays from 0: "Principio 1" goes to Principio[0] and "Final 20"
  // to Final[19].
  EXPECT_EQ(c.Principio[0], QStringLiteral("08:30"));
  // The file gives 21:55:00:00, eleven characters, and the value is cut to ten.
  EXPECT_EQ(c.Final[19], QStringLiteral("21:55:00:0"));

  // The year number is set even when no previous course is found; only the folder stays empty.
  EXPECT_EQ(c.AnoAnterior, 2024);
  EXPECT_TRUE(c.PathAnterior.isEmpty());
  const AjustesDoc& a = c.AjustesAnterior;
  // With no previous folder these settings take default codes, unlike the current year, where a
  // missing BachCN or CFSUP is left empty.
  EXPECT_EQ(QStringList({a.ESO, a.BUP, a.COU, a.BachCN, a.BachCS, a.BachAR, a.BachTE,
                         a.GarantiaSocial, a.FP1, a.FP2, a.CFSUP, a.CFMED}),
            QStringList({"ESO", "BUP", "COU", "BCNS", "BHCS", "BARTE", "BTECN", "GS", "FP1", "FP2",
                         "CFS", "CFM"}));
  // The joined text is empty only if all three are, so these settings have no default code.
  EXPECT_EQ(a.OpcCN + a.OpcCS2 + a.Diurno, QString());
}

TEST_F(DocForm, ElCursoAnteriorDelMismoCentroDaSuCarpetaYSusAjustes) {
  const QString anterior = cursoConAlumnos(2024, QStringLiteral("A"), {});
  // An older course of the same centre, present so that the test fails if the window takes it in
  // place of the year just before.
  cursoConAlumnos(2023, QStringLiteral("A"), {});
  escribirDocIni(anterior, QStringLiteral("[Estudios]\r\nBachCN=BCN\r\n[Turnos]\r\nDiurno=D\r\n"));
  TDocForm f(p);
  // Canonical paths are compared because the same folder may be written with other separators or a
  // closing slash.
  EXPECT_EQ(QDir(f.Contexto().PathAnterior).canonicalPath(), QDir(anterior).canonicalPath());
  EXPECT_EQ(f.Contexto().AjustesAnterior.BachCN, QStringLiteral("BCN"));
  // The file has no BachCS, so defaults are filled in key by key and not only when the whole file
  // is missing.
  EXPECT_EQ(f.Contexto().AjustesAnterior.BachCS, QStringLiteral("BHCS"));
  EXPECT_EQ(f.Contexto().AjustesAnterior.Diurno, QStringLiteral("D"));
}

TEST_F(DocForm, MientrasLaVentanaEstaAbiertaLosInformesMuestranLosCursos) {
  // School years are printed from this number: 2005 gives "2005/2006", and the previous one
  // "2004/2005".
  p.Ano = 2005;
  create(QStringLiteral("CENTRO"));
  row(QStringLiteral("CENTRO"), {{QStringLiteral("NOMBRE"), u("IES Río Tajo")}});
  // The built template of page 0, and one of the test's own asking for both years.
  ASSERT_TRUE(QFile::copy(tavtest::kProgramaConstruido + QStringLiteral("/DOC0.TDO"),
                          p.PathPrograma + QStringLiteral("DOC0.TDO")));
  const QString propia = p.PathPrograma + QStringLiteral("CURSOS.TDO");
  {
    QFile f(propia);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A single title expression joins CURSOAC and CURSOAN, so one report checks both names.
    f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="CURSOS.TDO" printIfEmpty="true">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <band kind="title" height="20">
    <expression x="0" y="0" width="120" height="6" text="'Actual ' + CURSOAC + ' anterior ' + CURSOAN"/>
  </band>
</report>
)");
  }
  // Runs the real report and reads the text back from its PDF. It is called both with the window
  // open and after it is gone.
  auto texto = [&](const QString& plantilla) {
    return informetest::textoPdf(tav::common::GeneraInforme(p, plantilla));
  };
  {
    // The inner block sets the life of the window: CURSOAC and CURSOAN are answered while `f`
    // exists, and its destruction at the closing brace is what the checks below rely on.
    TDocForm f(p);
    EXPECT_TRUE(texto(propia).contains(u("Actual 2005/2006 anterior 2004/2005")));
    const QString pagina0 = texto(p.PathPrograma + QStringLiteral("DOC0.TDO"));
    EXPECT_TRUE(informetest::enOrden(pagina0, {u("Página 0"), u("IES Río Tajo"), u("Curso 2005/2006")}));
  }
  // Closed, the names answer nothing: empty, or unknown where the template checks its names.
  QString sinVentana;
  // If the report throws, `sinVentana` stays empty and `error` holds the message. Either outcome
  // is accepted, as long as the old school year is not printed and an error names CURSOAC.
  const QString error = formtest::rechazo([&] { sinVentana = texto(propia); });
  EXPECT_FALSE(sinVentana.contains(u("2005/2006")));
  EXPECT_TRUE(error.isEmpty() || error.contains(QStringLiteral("CURSOAC"))) << error.toStdString();
  EXPECT_TRUE(formtest::rechazo([&] { texto(p.PathPrograma + QStringLiteral("DOC0.TDO")); })
                  .contains(QStringLiteral("CURSOAC")));
}

TEST(ListasDoc, LasListasConComasSeParten) {
  using tav::orgdoc::CadenaToStringList;
  using tav::orgdoc::PartidaOEntera;
  // Blanks go from both ends of the whole text and from the start of each piece, but one before a
  // comma stays, as in "ESO2 ".
  EXPECT_EQ(CadenaToStringList(QStringLiteral("  ESO1, ESO2 ,ESO3  ")),
            QStringList({"ESO1", "ESO2 ", "ESO3"}));
  // An empty piece between commas is kept, while a comma at the end adds none.
  EXPECT_EQ(CadenaToStringList(QStringLiteral("A,,B,")), QStringList({"A", "", "B"}));
  EXPECT_EQ(CadenaToStringList(QStringLiteral(" , ")), QStringList({""}));
  EXPECT_EQ(CadenaToStringList(QString()), QStringList());
  EXPECT_EQ(PartidaOEntera(QStringLiteral(" BHCS ")), QStringList({"BHCS"}));
  // Here the two functions differ: an empty text gives one empty piece, where CadenaToStringList
  // gives an empty list.
  EXPECT_EQ(PartidaOEntera(QString()), QStringList({""}));
  EXPECT_EQ(PartidaOEntera(QStringLiteral("M1,M2")), QStringList({"M1", "M2"}));
}

}  // namespace
