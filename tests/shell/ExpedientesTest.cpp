// The record-number store: its rebuild from the pupils of this year and of the previous year of
// the same centre, the form that shows it, and the about box.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <tuple>

#include "UiTestSupport.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"
#include "shell/TAcercaDeBox.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Expedientes.h"
#include "shell/TTablaExpedForm.h"
#include "common/TableSchema.h"
#include "ui/MessageBox.h"

using namespace tav::common;
using namespace tav::shell;

using tav::dbf::OpenMode;
using tav::dbf::Record;
using tav::dbf::Table;
using tav::ui::MessageSink;

namespace {

// The schemas are loaded on the first call and shared by the tests after it. They hang from a
// static pointer that is not deleted, so no destructor runs on them at program exit, and
// references handed out stay valid until then.
const QVector<TableSchema>& esquemas() {
  static const auto* t = new QVector<TableSchema>(loadTableSchemas());
  return *t;
}

// The search result is dereferenced as it comes, so the name must belong to a table of that folder
// kind. CONFIGUR, for one, is found only when asked for as a workstation table.
tav::dbf::TableDef definicion(const char* nombre, FolderKind carpeta = FolderKind::Data) {
  return findTable(esquemas(), QLatin1String(nombre), carpeta)->def;
}

// The defaulted comparison lets a whole QVector<Fila> be checked with one EXPECT_EQ, order of rows
// included.
struct Fila {
  QString exped;
  bool ultimo;
  bool operator==(const Fila&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails: the row
// flagged ULTIMO prints as "6*", a free number as "4".
void PrintTo(const Fila& f, std::ostream* os) { *os << f.exped.toStdString() << (f.ultimo ? "*" : ""); }

// An installation whose workstation folder lists school years of two centres, each year with
// its own data folder (stored as Windows paths) and pupils.
class Instalacion : public ::testing::Test {
 protected:
  // CONFIGUR has to exist before ano() runs, because ano() opens it to add the year. The
  // table-driven test calls this again by hand after wiping the root, so it must build everything
  // from an empty folder and reset the fields of `p` it depends on.
  void SetUp() override {
    uitest::ensureApplication();
    p.PathTerminal = p.Raiz.hostPath(QStringLiteral("C:\\TAV32P"), tav::core::InstallRoot::Parents::Create) ;
    QDir().mkpath(p.PathTerminal);
    Table::create(QDir(p.PathTerminal).filePath("CONFIGUR.DBF"), definicion("CONFIGUR", FolderKind::Workstation));
    p.Ano = 2026;
    p.IdCentro = QStringLiteral("A");
    // The current year starts without pupils. A later ano(2026, "A", ...) finds it registered and
    // just adds pupils to it.
    p.PathDatos = ano(2026, "A", {});
  }

  // Registers year `a` of centre `centro` with these pupils' record numbers; returns its folder.
  QString ano(int a, const char* centro, const QStringList& expedientes) {
    // Centre A and year 2025 give C:\TAV\A2025. That form goes into CONFIGUR as it is, while
    // hostPath() turns it into the folder under the temporary root where the files are really
    // made.
    const QString guardada = QStringLiteral("C:\\TAV\\%1%2").arg(QLatin1String(centro)).arg(a);
    const QString carpeta = p.Raiz.hostPath(guardada);
    QDir().mkpath(carpeta);
    const QString alumnos = QDir(carpeta).filePath("ALUMNOS.DBF");
    // An existing ALUMNOS means the year is already listed. Skipping this block on a second call
    // keeps CONFIGUR at one row per year and keeps the pupils written before.
    if (!Table::exists(alumnos)) {
      Table::create(alumnos, definicion("ALUMNOS"));
      auto configur = Table::open(QDir(p.PathTerminal).filePath("CONFIGUR"), {OpenMode::Shared});
      Record r = configur->blank();
      r.setValue("ANO", a);
      r.setValue("ID_CENTRO", QLatin1String(centro));
      // Here the year comes first, "2025A", the reverse of the folder name "A2025".
      r.setValue("ANO_CENTRO", QStringLiteral("%1%2").arg(a).arg(QLatin1String(centro)));
      r.setValue("PATHDATOS", guardada);
      configur->append(r);
    }
    auto t = Table::open(alumnos, {OpenMode::Exclusive});
    for (const QString& e : expedientes) {
      Record r = t->blank();
      r.setValue("EXPED", e);
      t->append(r);
    }
    return carpeta;
  }

  // Rows come back in record order, not in the order of a tag, so the tests also see the order in
  // which the rebuild wrote them. Rows marked deleted are left out.
  QVector<Fila> almacen() const {
    auto t = Table::open(QDir(p.PathDatos).filePath("EXPED"), {OpenMode::ReadOnly});
    // check() gives an empty string when the index agrees with the records, so each reading of the
    // store verifies its index too. The store must have an index, as the pointer is used directly.
    EXPECT_EQ(t->index()->check(t->recordCount(), [&](std::uint32_t n) { return t->read(n).raw(); }), QString());
    QVector<Fila> out;
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n)
      if (!t->isDeleted(n)) out << Fila{t->read(n).value("EXPED").toString(), t->read(n).value("ULTIMO").toBool()};
    return out;
  }

  // Must stay declared before `p`: members are built in this order and `p` takes its root from
  // this path. Destruction runs the other way, so the folder outlives the context.
  QTemporaryDir raiz;
  ContextoPrincipal p{tav::core::InstallRoot(raiz.path())};
};

// Both ends are included: numeros(121, 150) gives 30 numbers.
QStringList numeros(int desde, int hasta) {
  QStringList out;
  for (int n = desde; n <= hasta; ++n) out << QString::number(n);
  return out;
}

// First case traced: last year ended at 120 and this year reaches 127, so the candidates are 121
// to 127. Taking out 121, 122, 124 and 127 leaves 123, 125 and 126 free, and the next number is
// 128.
TEST_F(Instalacion, RebuildsTheFreeNumbersBetweenLastYearsHighestAndThisYearsHighest) {
  const struct {
    const char* caso;
    QVector<std::tuple<int, const char*, QStringList>> otros;  // year, centre, pupils
    QStringList actuales;
    QVector<qint64> libres;
    qint64 siguiente;
  } casos[] = {
      {"previous year's highest 120", {{2025, "A", {"100", "120", "7"}}}, {"121", "122", "124", "127"}, {123, 125, 126}, 128},
      {"no previous year: from this year's lowest", {}, {"5", "7", "8"}, {6}, 9},
      {"another centre's previous year is ignored", {{2025, "B", {"1000"}}}, {"5", "7", "8"}, {6}, 9},
      {"an older year is not the previous one", {{2024, "A", {"50"}}}, {"5", "7", "8"}, {6}, 9},
      {"numbers compared as numbers", {{2025, "A", {"99", "200"}}}, {"9", "150", "203", "10"}, {201, 202}, 204},
      {"highest of this year as a number", {}, {"9", "10", "12"}, {11}, 13},
      {"at most 100 free numbers", {}, {"1", "500"}, {}, 501},
      {"no pupils this year", {{2025, "A", {"120"}}}, {}, {}, 121},
      {"no pupils at all", {}, {}, {}, 1},
      {"a previous year without pupils", {{2025, "A", {}}}, {"5", "8"}, {6, 7}, 9},
      {"last year's numbers are not offered again", {{2025, "A", {"200"}}}, {"150"}, {}, 201},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // GoogleTest runs SetUp() once per test, not once per case, so each case wipes the
    // installation and sets it up again. Without this the years and pupils of one case would count
    // in the next.
    ASSERT_TRUE(QDir(p.Raiz.root()).removeRecursively());
    SetUp();
    for (const auto& [a, centro, alumnos] : c.otros) ano(a, centro, alumnos);
    ano(2026, "A", c.actuales);
    // A store with rows of an earlier state, replaced by the rebuild.
    Table::create(QDir(p.PathDatos).filePath("EXPED.DBF"), definicion("EXPED"));
    {
      auto t = Table::open(QDir(p.PathDatos).filePath("EXPED"), {OpenMode::Exclusive});
      // Neither the values nor the flag on 4 fit the outcome of a case, so rows left behind by the
      // rebuild would break the comparison of the whole store below.
      for (const char* e : {"3", "4"}) {
        Record r = t->blank();
        r.setValue("EXPED", QLatin1String(e));
        r.setValue("ULTIMO", QLatin1String(e) == QLatin1String("4"));
        t->append(r);
      }
    }

    QVector<qint64> libres = c.libres;
    // Pupils 1 and 500 leave 498 gaps, 2 to 499. The lowest hundred are kept, 2 to 101, and are
    // filled in here instead of being written out in the table.
    if (QLatin1String(c.caso) == QLatin1String("at most 100 free numbers"))
      for (int n = 2; n <= 101; ++n) libres << n;
    // The calculation is checked on its own first, so a failure tells a wrong result from a wrong
    // way of storing it.
    const ExpedientesLibres e = CalculaExpedientesLibres(p);
    EXPECT_EQ(e.Libres, libres);
    EXPECT_EQ(e.Siguiente, c.siguiente);

    RehaceAlmacenExpedientes(p);
    // The next number is the first record and the one row with ULTIMO set; the free ones follow in
    // ascending order. The first case gives 128*, 123, 125, 126.
    QVector<Fila> esperado{{QString::number(c.siguiente), true}};
    for (qint64 n : libres) esperado << Fila{QString::number(n), false};
    EXPECT_EQ(almacen(), esperado);
  }
}

// SetUp() makes no EXPED table, so the rebuild has to create it. Pupils 3 and 5 leave 4 free and
// make 6 the next number.
TEST_F(Instalacion, AMissingStoreIsCreatedByTheRebuild) {
  ano(2026, "A", {"3", "5"});
  RehaceAlmacenExpedientes(p);
  EXPECT_EQ(almacen(), (QVector<Fila>{{"6", true}, {"4", false}}));
}

TEST_F(Instalacion, ARecordNumberThatIsNotAWholeNumberLeavesTheStoreAsItWas) {
  ano(2026, "A", {"3", "5"});
  RehaceAlmacenExpedientes(p);
  // Added after a good rebuild, so there is a known store, 6* and 4, that the failing one could
  // spoil.
  ano(2026, "A", {"7B"});
  try {
    RehaceAlmacenExpedientes(p);
    // Reached only if nothing was thrown. An exception of another type is not caught here and
    // fails the test as well.
    ADD_FAILURE() << "no error";
  } catch (const Clipper::ConvertError& e) {
    EXPECT_EQ(e.message(), "'7B' no es un valor entero válido");
  }
  // The same rows as before the failure: a bad number has to be detected before the old store is
  // replaced.
  EXPECT_EQ(almacen(), (QVector<Fila>{{"6", true}, {"4", false}}));
}

// Blanks around the number and leading zeros are accepted. A field of blanks is a pupil without a
// number, reported as nullopt and not as an error; signs, decimals, letters and inner blanks
// throw.
TEST(NumeroExpediente, ReadsWholeNumbersOnly) {
  EXPECT_EQ(NumeroExpediente("10"), 10);
  EXPECT_EQ(NumeroExpediente(" 0042 "), 42);
  EXPECT_EQ(NumeroExpediente("   "), std::nullopt);
  for (const char* malo : {"1.5", "-3", "12A", "1 2"}) EXPECT_THROW(NumeroExpediente(malo), Clipper::ConvertError) << malo;
}

// ---------------------------------------------------------------------------------------------
// The form

TEST_F(Instalacion, TheFormShowsTheStoreAndRebuildsIt) {
  ano(2025, "A", {"120"});
  QStringList actuales = numeros(121, 150);
  for (const char* hueco : {"123", "125", "140"}) actuales.removeAll(QLatin1String(hueco));
  ano(2026, "A", actuales);
  // The lone 200 cannot come from these pupils, whose rebuild gives 123, 125, 140 and 151. That
  // tells the store as first shown from the one made by the button.
  CreaAlmacenExpedientes(p.PathDatos, 200);

  MessageSink sink;
  TTablaExpedForm f(p);
  EXPECT_EQ(f.windowTitle(), "Expedientes antiguos disponibles");
  EXPECT_EQ(f.property("helpContext").toInt(), 90700);
  EXPECT_EQ(f.RejillaExpedientes->horizontalHeaderItem(0)->text(), "nº Exped.");
  EXPECT_EQ(f.RejillaExpedientes->horizontalHeaderItem(1)->text(), "Situación");
  EXPECT_EQ(f.RejillaExpedientes->editTriggers(), QAbstractItemView::NoEditTriggers);
  const QStringList pistas{"Mover al primer registro", "Retroceder 10 registros", "Mover al registro anterior",
                           "Mover al siguiente registro", "Avanzar 10 registros", "Mover al último registro"};
  const QList<QToolButton*> navegador{f.BotonPrimero, f.BotonAtras10, f.BotonAnterior, f.BotonSiguiente, f.BotonAdelante10, f.BotonUltimo};
  for (int i = 0; i < navegador.size(); ++i) EXPECT_EQ(navegador[i]->toolTip(), pistas[i]);
  EXPECT_TRUE(f.Nota->isReadOnly());
  EXPECT_TRUE(f.Nota->toPlainText().endsWith("'Rehacer' establecerá , si es posible, un \n"
                                               "máx. de 100 nºs de Expedts. disponibles."));
  EXPECT_EQ(f.BotonRehacer->text(), "&Rehacer");
  EXPECT_EQ(f.BotonRehacer->toolTip(), "Reelaborar las lista de nºs de expediente disponibles");
  EXPECT_EQ(f.BotonCerrar->text(), "&Cerrar");
  ASSERT_EQ(f.RejillaExpedientes->rowCount(), 1);
  EXPECT_EQ(f.RejillaExpedientes->item(0, 0)->text(), "200");
  EXPECT_EQ(f.RejillaExpedientes->item(0, 1)->text(), "siguiente a utilizar");

  f.BotonRehacer->click();
  EXPECT_TRUE(sink.messages.isEmpty());
  // In the order of the tag EXPED.
  ASSERT_EQ(f.RejillaExpedientes->rowCount(), 4);
  // The rebuild writes 151 as the first record, yet the grid shows it last, which proves that the
  // rows are read through the tag.
  const QStringList esperado{"123", "125", "140", "151"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(f.RejillaExpedientes->item(i, 0)->text(), esperado[i]);
    EXPECT_EQ(f.RejillaExpedientes->item(i, 1)->text(), i < 3 ? "nº antiguo disponible" : "siguiente a utilizar");
  }
  f.show();
  uitest::saveScreenshot(&f, "TTablaExpedForm");

  // Each click starts from the row the one before it left. With four rows, a jump of ten from row
  // 1 stops at 3 and one back from row 2 stops at 0; single steps at either end stay where they
  // are.
  const struct {
    QToolButton* boton;
    int fila;
  } pulsaciones[] = {{f.BotonSiguiente, 1}, {f.BotonAdelante10, 3}, {f.BotonSiguiente, 3}, {f.BotonAnterior, 2},
                     {f.BotonAtras10, 0}, {f.BotonUltimo, 3}, {f.BotonPrimero, 0}, {f.BotonAnterior, 0}};
  for (const auto& c : pulsaciones) {
    c.boton->click();
    EXPECT_EQ(f.RejillaExpedientes->currentRow(), c.fila) << c.boton->objectName().toStdString();
  }
  f.BotonCerrar->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(Instalacion, TheFormReportsAMissingStore) {
  // Declared before the form because the missing store is reported while the constructor runs. The
  // form still opens, with an empty grid.
  MessageSink sink;
  TTablaExpedForm f(p);
  EXPECT_EQ(f.RejillaExpedientes->rowCount(), 0);
  ASSERT_EQ(sink.messages.size(), 1);
  EXPECT_EQ(sink.messages[0].icon, tav::ui::Icon::Error);
  // "&Rehacer" makes it.
  f.BotonRehacer->click();
  // The current year has no pupils and no previous year is registered, so the rebuilt store holds
  // a single row, the next number 1.
  EXPECT_EQ(f.RejillaExpedientes->rowCount(), 1);
  EXPECT_EQ(f.RejillaExpedientes->item(0, 0)->text(), "1");
}

TEST(TAcercaDeBox, LooksAsDescribed) {
  uitest::ensureApplication();
  auto* caja = new TAcercaDeBox;
  EXPECT_EQ(caja->windowTitle(), "Créditos");
  EXPECT_TRUE(caja->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(caja->Version->text(), "Version 6.18");
  EXPECT_EQ(caja->Producto->text(), "Gestión de Centros");
  EXPECT_EQ(caja->BotonOK->text(), "Aceptar");
  ASSERT_FALSE(caja->Imagen->pixmap().isNull());
  // Read before show(), so the box must already have its final size and place when it is built.
  EXPECT_EQ(caja->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
  caja->show();
  EXPECT_LT(caja->Imagen->geometry().bottom(), caja->Producto->geometry().top());  // the picture on top
  uitest::saveScreenshot(caja, "TAcercaDeBox");
  caja->BotonOK->click();
  EXPECT_EQ(caja->result(), QDialog::Accepted);
  delete caja;
}

}  // namespace
