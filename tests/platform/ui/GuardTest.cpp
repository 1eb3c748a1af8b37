#include <gtest/gtest.h>

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "UiTestSupport.h"
#include "core/Files.h"
#include "data/Databases.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

using namespace tav::ui;

namespace {

// A form whose handlers are members, as the program's forms have them.
class Form : public QWidget {
 public:
  int clicks = 0;
  int lastValue = -1;
  void BotonClick() {
    ++clicks;
    throw tav::core::UserError(QStringLiteral("Código no válido"));
  }
  void EditChange(int v) { lastValue = v; }
};

struct ThrownNothing {};

}  // namespace

TEST(Guard, ReportsTheErrorsTextInTheErrorBox) {
  uitest::ensureApplication();
  MessageSink sink;
  struct Case {
    const char* name;
    std::function<void()> handler;
    QString shown;
  } cases[] = {
      {"file copy", [] { throw tav::core::IoError(QStringLiteral("¡Código no válido!")); },
       "¡Código no válido!"},
      {"broken rule", [] { throw tav::data::ValidationError(QStringLiteral("Falta el nombre")); },
       "Falta el nombre"},
      {"engine", [] { throw tav::dbf::errors::recordLocked(QStringLiteral("ALUMNOS")); },
       "El registro está bloqueado por otro usuario"},
      {"two lines",
       [] { throw tav::core::UserError(QStringLiteral("No existe el curso\n\rProceso ABORTADO")); },
       "No existe el curso\nProceso ABORTADO"},
      // Texts not written for the user: a library's, or one thrown past the UserError type.
      {"library error", [] { throw std::out_of_range("vector"); }, "Error inesperado."},
      {"plain runtime error", [] { throw std::runtime_error("Código no válido"); },
       "Error inesperado."},
      {"not an exception class", [] { throw ThrownNothing{}; }, "Error inesperado."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.messages.clear();
    EXPECT_FALSE(guarded(nullptr, c.handler));
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_EQ(sink.messages[0].text, c.shown);
    EXPECT_EQ(sink.messages[0].caption, "TAV32");
    EXPECT_EQ(sink.messages[0].icon, Icon::Error);
    EXPECT_EQ(sink.messages[0].buttons, Buttons(Button::Ok));
  }

  sink.messages.clear();
  bool ran = false;
  EXPECT_TRUE(guarded(nullptr, [&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(sink.messages.isEmpty());
}

TEST(Guard, SignalHandlersNeverLetAnExceptionOut) {
  uitest::ensureApplication();
  MessageSink sink;
  auto form = std::make_unique<Form>();
  auto* button = new QPushButton(form.get());
  auto* spin = new QSpinBox(form.get());

  // A member handler that throws: the click returns normally and the error box shows the text.
  connectGuarded(button, &QPushButton::clicked, form.get(), &Form::BotonClick);
  // A lambda that ignores the signal's argument, and a member that takes it.
  int lambdaRuns = 0;
  connectGuarded(spin, &QSpinBox::valueChanged, form.get(), [&] {
    ++lambdaRuns;
    if (lambdaRuns == 2) throw tav::core::UserError(QStringLiteral("Valor fuera de rango"));
  });
  connectGuarded(spin, &QSpinBox::valueChanged, form.get(), &Form::EditChange);

  button->click();
  button->click();
  EXPECT_EQ(form->clicks, 2);
  spin->setValue(5);
  spin->setValue(7);

  EXPECT_EQ(lambdaRuns, 2);
  EXPECT_EQ(form->lastValue, 7);  // the later handler still ran after the earlier one threw
  ASSERT_EQ(sink.messages.size(), 3);
  EXPECT_EQ(sink.messages[0].text, "Código no válido");
  EXPECT_EQ(sink.messages[2].text, "Valor fuera de rango");
}

TEST(Guard, ConnectionEndsWithItsOwner) {
  uitest::ensureApplication();
  QPushButton sender;  // lives on, as a control of another window would
  int runs = 0;
  auto owner = std::make_unique<QWidget>();
  connectGuarded(&sender, &QPushButton::clicked, owner.get(), [&] { ++runs; });
  sender.click();
  owner.reset();
  sender.click();
  EXPECT_EQ(runs, 1);
}

// A value the engine cannot store names its field as the form labels it, never as it is stored.
TEST(Guard, AValueTooLargeNamesTheFieldByItsLabelOnTheForm) {
  uitest::ensureApplication();
  MessageSink sink;
  QTemporaryDir dir;
  tav::data::Databases bases;
  bases.setPath(tav::data::kTavDatos, dir.path());
  tav::dbf::TableDef def;
  def.fields = {tav::dbf::FieldDef::N("BIB_SUPERF", 4), tav::dbf::FieldDef::N("PUESTOS", 3),
                tav::dbf::FieldDef::N("HORAS", 2), tav::dbf::FieldDef::N("SIN_ETIQ", 2)};
  tav::dbf::Table::create(dir.filePath("CENTRO.DBF"), def);
  tav::data::TableDataset centro(&bases);
  centro.setDatabaseName(tav::data::kTavDatos);
  centro.setTableName("CENTRO");
  centro.open();

  // The labels as forms give them: a form layout's row, the label beside an edit in a grid, a
  // grid column's title in two lines.
  QWidget form;
  auto* filas = new QFormLayout;
  auto* superficie = new DbEdit;
  superficie->setField(&centro, "BIB_SUPERF");
  filas->addRow("&Superficie:", superficie);
  auto* rejilla = new QGridLayout;
  auto* puestos = new DbEdit;
  puestos->setField(&centro, "PUESTOS");
  rejilla->addWidget(new QLabel("Plazas escolares"), 0, 0);
  rejilla->addWidget(puestos, 0, 1);
  auto* sinEtiqueta = new DbEdit;
  sinEtiqueta->setField(&centro, "SIN_ETIQ");
  rejilla->addWidget(sinEtiqueta, 1, 1);
  auto* grid = new DbGrid;
  grid->setDataset(&centro);
  grid->setColumns({{.field = "HORAS", .title = "Ho-~ras"}});
  auto* layout = new QVBoxLayout(&form);
  layout->addLayout(filas);
  layout->addLayout(rejilla);
  layout->addWidget(grid);

  struct Case {
    const char* field;
    int value;
    QString name;  // as the message shows it
  } cases[] = {{"BIB_SUPERF", 123456, "«Superficie»"},
               {"PUESTOS", 5000, "«Plazas escolares»"},
               {"HORAS", 100, "«Horas»"},
               {"SIN_ETIQ", 100, "«SIN_ETIQ»"}};  // nothing better to call it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    sink.messages.clear();
    EXPECT_FALSE(guarded(superficie, [&] {
      centro.append();
      centro.field(c.field)->setValue(c.value);
      centro.post();
    }));
    centro.cancel();
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages[0].text.contains(c.name)) << sink.messages[0].text.toStdString();
  }
}
