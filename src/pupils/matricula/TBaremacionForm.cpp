/*
 * Builds a dialog in which rows of PETICION are scored in place. The constructor opens the
 * dataset, attaches masks, limits and handlers to its fields, then lays out the selectors, the
 * grid and the buttons around that one dataset. After that, control runs through signals: a new
 * shift or level rebuilds the course list and filters, while a new course just filters. The save
 * button settles the cell being typed before the row is written. Signals are connected last, so
 * filling the level list during construction starts no filtering.
 */
#include "pupils/matricula/TBaremacionForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "pupils/matricula/Preinscripcion.h"
#include "pupils/matricula/PreinscripcionUi.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/Condition.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::pupils {

using data::Condition;
using data::TableDataset;
using ui::GridColumn;
using ui::NavButton;

TBaremacionForm::TBaremacionForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("BaremacionForm"));
  setWindowTitle(QStringLiteral("Baremación de solicitudes"));
  wwSolicitudesTable =
      TableDataset::openOn(&Principal.Bases, this, QStringLiteral("TavDatos"),
                           QStringLiteral("PETICION"), QStringLiteral("TNC"));
  TableDataset& s = *wwSolicitudesTable;
  s.field(QStringLiteral("APTDO1"))->setMinMax(0, 2);
  s.field(QStringLiteral("APTDO2"))->setMinMax(0, 4);
  const char* mascaras[6] = {"{#}", "{#}", "{#}[#]", "[#][;,#]", "[#][;,#]", "{#}"};
  // mascaras and kApartados are read with the same index, so both need six entries in the same
  // order. Labels count from one: i = 0 gives Ap.1 and i = 5 gives Ap.6.
  for (int i = 0; i < 6; ++i) {
    data::Field* f = s.field(QString::fromLatin1(kApartados[i].Campo));
    f->setEditMask(QString::fromLatin1(mascaras[i]));
    f->addValidator(&data::Field::checkMask);
    f->setDisplayLabel(QStringLiteral("Ap.%1").arg(i + 1));
    // wwSolicitudesTableAPTDO1Change: the total follows every score.
    f->onChange = [this](data::Field&) {
      // The whole row is summed again rather than adding a difference, so correcting a score twice
      // cannot make the total drift.
      wwSolicitudesTable->field(QStringLiteral("TOTAL"))
          ->setValue(SumaApartados(*wwSolicitudesTable));
    };
  }
  s.field(QStringLiteral("TOTAL"))->setEditMask(QStringLiteral("[#][#][;,#[#]]"));
  // wwSolicitudesTableCalcFields: surnames, name (a name of its own: the table has NOMBRE).
  s.ensureCalculatedField(QStringLiteral("NomCompleto"), dbf::FieldType::Character, 60);
  // The name is put together from three stored fields and is not stored itself: "Ruiz", "Gil" and
  // "Ana" give "Ruiz Gil, Ana".
  s.onCalcFields = [](TableDataset& ds) {
    const auto l = [&](const char* campo) {
      return common::Clipper::LTrim(ds.field(QString::fromLatin1(campo))->asString());
    };
    ds.field(QStringLiteral("NomCompleto"))
        ->setValue(l("APELLIDO1") + u' ' + l("APELLIDO2") + QStringLiteral(", ") + l("NOMBRE"));
  };

  auto* cuerpo = new QVBoxLayout(this);
  auto* barra = BarraPreinscripcion(this, Principal, ContextoAyuda, &BotonCerrar);
  TurnoEdit = new QLineEdit(this);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  TurnoEdit->setMaximumWidth(40);
  ComboBoxNiveles = new QComboBox(this);
  ComboBoxNiveles->setObjectName(QStringLiteral("ComboBoxNiveles"));
  CursoBoxEdit = new QComboBox(this);
  CursoBoxEdit->setObjectName(QStringLiteral("CursoBoxEdit"));
  const std::pair<const char*, QWidget*> selectores[] = {
      {"Turno", TurnoEdit}, {"Nivel", ComboBoxNiveles}, {"Curso", CursoBoxEdit}};
  int pos = 0;
  // pos advances twice per pair, which puts the labels at 0, 2 and 4 and their boxes at 1, 3 and
  // 5, ahead of whatever the bar already holds.
  for (const auto& [texto, w] : selectores) {
    barra->insertWidget(pos++, new QLabel(QString::fromLatin1(texto), this));
    barra->insertWidget(pos++, w);
  }
  cuerpo->addLayout(barra);

  // FormCreate: an empty first level, then every level.
  ComboBoxNiveles->addItem(QString());
  ComboBoxNiveles->addItems(ListaNivelesPreins(Principal));

  QList<QPair<QString, QString>> admitido = {qMakePair(QStringLiteral("Sí"), QStringLiteral("A")),
                             qMakePair(QStringLiteral("No"), QStringLiteral("L"))};
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));
  Rejilla->setDataset(wwSolicitudesTable);
  QList<GridColumn> columnas = {{.field = "NUMERO", .title = "nº", .width = 5},
                                {.field = "NomCompleto", .title = "Nombre", .width = 36,
                                 .readOnly = true}};
  for (int i = 0; i < 6; ++i)
    columnas << GridColumn{.field = QString::fromLatin1(kApartados[i].Campo),
                           .title = QString::number(i + 1),
                           .width = 4,
                           .group = QStringLiteral("Apartados")};
  columnas << GridColumn{.field = "TOTAL", .title = "Total", .width = 6, .readOnly = true}
           << GridColumn{.field = "ADMITIDO",
                         .title = "Admitido",
                         .width = 8,
                         .editor = GridColumn::Editor::PickList,
                         .pickList = admitido}
           << GridColumn{.field = "NUM_ORDEN", .title = "Orden", .width = 5};
  Rejilla->setColumns(columnas);
  cuerpo->addWidget(Rejilla, 1);

  DBNavigator1 = new ui::DbNavigator(this);
  DBNavigator1->setDataset(wwSolicitudesTable);
  // No insert or delete button is offered: the navigator is there to move between existing
  // applications and to post or cancel changes to them.
  DBNavigator1->setButtons(NavButton::First | NavButton::Prior | NavButton::Next |
                           NavButton::Last | NavButton::Post | NavButton::Cancel);
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  auto* pie = new QHBoxLayout;
  pie->addWidget(DBNavigator1);
  pie->addStretch(1);
  pie->addWidget(BotonGuardar);
  pie->addWidget(BotonCancelar);
  cuerpo->addLayout(pie);

  // textEdited fires for typing and not for setText, so writing the capital back does not call
  // this handler again. Typing "m" leaves "M" in the box before the filter reads it.
  ui::connectGuarded(TurnoEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t != t.toUpper()) TurnoEdit->setText(t.toUpper());
    ComboBoxNivelesChange();
  });
  ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentIndexChanged, this,
                     &TBaremacionForm::ComboBoxNivelesChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TBaremacionForm::CursoBoxEditChange);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TBaremacionForm::BotonGuardarClick);
  ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this,
                     &TBaremacionForm::BotonCancelarClick);
  // The constructor itself never filters; the first narrowing waits for activation. The call is
  // wrapped in guarded because this hook does not go through connectGuarded as the buttons do.
  ui::onActivate(this, [this] { ui::guarded(this, [this] { filtra(); }); });
  resize(880, 560);
}

// Keeps the chosen course when the new level also has it. Otherwise indexOf gives -1, the box is
// left without a selection, its text is empty and filtra drops the course condition.
void TBaremacionForm::ComboBoxNivelesChange() {
  const QString curso = CursoBoxEdit->currentText();
  const QStringList cursos = ListaCursosPreins(Principal, ComboBoxNiveles->currentText());
  {
    // Clearing, refilling and reselecting would each raise currentIndexChanged and filter on a
    // half-built list. The block ends before filtra is called, so the grid is filtered once, with
    // the final course.
    const QSignalBlocker quieto(CursoBoxEdit);
    CursoBoxEdit->clear();
    CursoBoxEdit->addItems(cursos);
    CursoBoxEdit->setCurrentIndex(int(cursos.indexOf(curso)));
  }
  filtra();
}

void TBaremacionForm::CursoBoxEditChange() { filtra(); }

// Turns the three selectors into equality conditions that must all hold. With the shift blank,
// level "X" and course "1", two conditions are built and applications of every shift that match
// them are shown.
void TBaremacionForm::filtra() {
  TableDataset& s = *wwSolicitudesTable;
  // Comes before the filter changes, so that an edit in progress is dealt with while its row is
  // still the current one.
  s.checkBrowseMode();
  std::vector<Condition> condiciones;
  const auto anade = [&](const char* campo, const QString& valor) {
    if (!valor.trimmed().isEmpty())
      condiciones.push_back(Condition::equal(QString::fromLatin1(campo), valor.trimmed()));
  };
  anade("TURNO", TurnoEdit->text());
  anade("NIVEL", ComboBoxNiveles->currentText());
  anade("CURSO", CursoBoxEdit->currentText());
  // With nothing chosen the filter is removed instead of being set from an empty list, and the
  // method leaves without moving to the first row.
  if (condiciones.empty()) {
    s.clearFilter();
    return;
  }
  s.setFilter(Condition::all(condiciones));
  s.first();
}

void TBaremacionForm::BotonGuardarClick() {
  // The text still in the cell editor has to reach the dataset before the row is saved. If the
  // grid refuses it, nothing is saved and the user stays on the cell.
  if (!Rejilla->commitEdit()) return;
  GuardarFila(*wwSolicitudesTable);
}

void TBaremacionForm::BotonCancelarClick() { wwSolicitudesTable->cancel(); }

}  // namespace tav::pupils
