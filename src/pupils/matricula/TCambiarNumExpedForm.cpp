/*
 * Drives the renumbering of one pupil from choice to result. Searches and the navigator move
 * wwAlumnosTable, and ExpedEditChange then copies its current row into the read-only boxes and
 * reveals the controls for the change. An empty number is the form's "no pupil" state, with the
 * boxes blank and those controls hidden. BotonCambiarClick checks the new number, asks, closes the
 * table, calls CambiaExpediente and opens the table again before reporting. The table here is
 * read-only, since the writing is left to CambiaExpediente.
 */
#include "pupils/matricula/TCambiarNumExpedForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/Expedientes.h"
#include "core/UserError.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "pupils/matricula/CambioExpediente.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;
using ui::NavButton;

namespace {

// Makes a box for showing a value. NoFocus keeps it out of the tab order and out of reach of a
// click, so typing goes to the new number.
QLineEdit* soloLectura(QWidget* padre, const QString& nombre, int ancho) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(nombre);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setMinimumWidth(ancho);
  return e;
}

}  // namespace

// Navegador receives a reference to the pupil table, so the table must be opened first. Members
// are initialised in the order the class declares them, which puts wwAlumnosTable ahead of
// Navegador; keep that order in the header.
TCambiarNumExpedForm::TCambiarNumExpedForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent),
      Principal(principal),
      wwAlumnosTable(TableDataset::openOn(&principal.Bases, this, data::kTavDatos,
                                          QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"),
                                          {.readOnly = true})),
      Navegador(principal, *wwAlumnosTable, this) {
  setObjectName(QStringLiteral("TCambiarNumExpedForm"));
  setWindowTitle(QStringLiteral("Cambiar el Número de Expediente"));
  setModal(true);
  wwAlumnosTable->setObjectName(QStringLiteral("wwAlumnosTable"));
  // The member is looked up at each call, so it can be set after the form is built. While it is
  // empty, the dialog is run with exec.
  Navegador.MostrarDialogo = [this](QDialog& d) {
    return MostrarDialogo ? MostrarDialogo(d) : d.exec();
  };

  auto* barra = new QWidget(this);
  auto* fila = new QHBoxLayout(barra);
  fila->setContentsMargins(0, 0, 0, 0);
  // The empty callback belongs to the search by name, whose button is created with the others and
  // then hidden.
  BotonesNavegador b = CreaBotonesNavegador(
      barra, fila,
      {QStringLiteral("BotonBuscarAlumno"), QStringLiteral("Búsqueda aleatoria de un alumno/a"),
       [this] { BotonBuscarAlumnoClick(); }, [this] { BotonBuscaSecuencialClick(); }, [] {}, {}});
  BotonBuscarAlumno = b.Aleatoria;
  BotonBuscaSecuencial = b.Secuencial;
  b.PorNombre->hide();  // this form searches at random or in sequence only
  DBNavigator1 = new ui::DbNavigator(barra);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  // Movement buttons only: the dataset is opened read-only, so there is nothing here to insert,
  // post or delete.
  DBNavigator1->setButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last);
  DBNavigator1->setDataset(wwAlumnosTable);
  fila->addWidget(DBNavigator1);
  fila->addStretch();
  SpeedButton1 = ui::speedButton(barra, QStyle::SP_DialogCloseButton, QStringLiteral("salir"),
                                 QStringLiteral("SpeedButton1"));
  fila->addWidget(SpeedButton1);
  connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::reject);
  ui::connectGuarded(DBNavigator1, &ui::DbNavigator::clicked, this,
                     [this] { DBNavigator1Click(); });

  auto* avisos = new QLabel(
      QStringLiteral("Recuerde que el proceso de cambio de número de expediente de un alumno "
                     "obliga a un uso exclusivo de las bases de datos.\n"
                     "El cambio se extenderá a los cursos académicos anteriores. \n"
                     "Si trabaja en Red Local deberá indicar al resto de los usuarios que "
                     "abandonen la aplicación."),
      this);
  avisos->setObjectName(QStringLiteral("Avisos"));
  avisos->setWordWrap(true);

  auto* datos = new QGridLayout;
  NombreEdit = soloLectura(this, QStringLiteral("NombreEdit"), 320);
  ExpedEdit = soloLectura(this, QStringLiteral("ExpedEdit"), 70);
  TurnoEdit = soloLectura(this, QStringLiteral("TurnoEdit"), 30);
  NivelEdit = soloLectura(this, QStringLiteral("NivelEdit"), 60);
  CursoEdit = soloLectura(this, QStringLiteral("CursoEdit"), 40);
  GrupoEdit = soloLectura(this, QStringLiteral("GrupoEdit"), 30);
  DniEdit = soloLectura(this, QStringLiteral("DniEdit"), 100);
  datos->addWidget(new QLabel(QStringLiteral("Alumno/a"), this), 0, 0);
  datos->addWidget(NombreEdit, 0, 1, 1, 5);
  datos->addWidget(new QLabel(QStringLiteral("Nº Expediente"), this), 1, 0);
  datos->addWidget(ExpedEdit, 1, 1);
  datos->addWidget(new QLabel(QStringLiteral("D.N.I."), this), 1, 2);
  datos->addWidget(DniEdit, 1, 3, 1, 3);
  datos->addWidget(new QLabel(QStringLiteral("Turno"), this), 2, 0);
  datos->addWidget(TurnoEdit, 2, 1);
  datos->addWidget(new QLabel(QStringLiteral("Nivel"), this), 2, 2);
  datos->addWidget(NivelEdit, 2, 3);
  datos->addWidget(new QLabel(QStringLiteral("Curso"), this), 3, 0);
  datos->addWidget(CursoEdit, 3, 1);
  datos->addWidget(new QLabel(QStringLiteral("Grupo"), this), 3, 2);
  datos->addWidget(GrupoEdit, 3, 3);

  LabelNuevo = new QLabel(QStringLiteral("Nuevo nº de Expediente"), this);
  LabelNuevo->setObjectName(QStringLiteral("LabelNuevo"));
  NuevoExpedEdit = new QLineEdit(this);
  NuevoExpedEdit->setObjectName(QStringLiteral("NuevoExpedEdit"));
  NuevoExpedEdit->setMaxLength(6);
  // Accepts from no digits up to six. An empty box passes the validator and is caught later in
  // BotonCambiarClick.
  NuevoExpedEdit->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,6}")), NuevoExpedEdit));
  BotonCambiar = new QPushButton(QStringLiteral("Cambiar"), this);
  BotonCambiar->setObjectName(QStringLiteral("BotonCambiar"));
  ui::setWritesData(BotonCambiar);
  ui::connectGuarded(BotonCambiar, &QPushButton::clicked, this,
                     &TCambiarNumExpedForm::BotonCambiarClick);
  BitBtn2 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  // Keeps Enter from closing the form while the new number is being typed.
  BitBtn2->setAutoDefault(false);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  auto* nuevo = new QHBoxLayout;
  nuevo->addWidget(LabelNuevo);
  nuevo->addWidget(NuevoExpedEdit);
  nuevo->addWidget(BotonCambiar);
  nuevo->addStretch();
  nuevo->addWidget(BitBtn2);

  auto* cuerpo = new QVBoxLayout(this);
  cuerpo->addWidget(barra);
  cuerpo->addWidget(avisos);
  cuerpo->addLayout(datos);
  cuerpo->addLayout(nuevo);
  // Puts the form in its "no pupil" state. This has to come after the controls are created,
  // because the call clears and hides them.
  ExpedEditChange({});
  resize(620, 300);
}

// The navigator is hidden along with the controls for the change, so stepping from pupil to pupil
// becomes possible only once a search has taken one.
void TCambiarNumExpedForm::MostrarCambio(bool visible) {
  ui::showControls({DBNavigator1, LabelNuevo, NuevoExpedEdit, BotonCambiar}, visible);
}

// An empty table has no current row to read, so it is turned into the empty number that
// ExpedEditChange understands as no pupil.
void TCambiarNumExpedForm::TomarAlumnoActual() {
  ExpedEditChange(wwAlumnosTable->isEmpty()
                      ? QString()
                      : wwAlumnosTable->field(QStringLiteral("EXPED"))->asString().trimmed());
}

// The controls are hidden before the search starts, so the previous pupil cannot be renumbered
// meanwhile. An unsuccessful search clears the form instead of taking whichever row is current.
void TCambiarNumExpedForm::BotonBuscarAlumnoClick() {
  MostrarCambio(false);
  if (Navegador.BusquedaAleatoria())
    TomarAlumnoActual();
  else
    ExpedEditChange({});
}

// Unlike the random search, this one has no result to test: the row that is current afterwards is
// the pupil taken.
void TCambiarNumExpedForm::BotonBuscaSecuencialClick() {
  MostrarCambio(false);
  Navegador.BusquedaSecuencial();
  TomarAlumnoActual();
}

void TCambiarNumExpedForm::DBNavigator1Click() { TomarAlumnoActual(); }

// Only the number comes from the argument; the other boxes are read from the table's current row.
// Callers must therefore have the table on that same pupil. Surnames "Ruiz" and "Gil" with name
// "Ana" appear as "Ruiz Gil, Ana".
void TCambiarNumExpedForm::ExpedEditChange(const QString& Exped) {
  ExpedEdit->setText(Exped);
  if (Exped.isEmpty()) {
    for (QLineEdit* e : {NombreEdit, TurnoEdit, NivelEdit, CursoEdit, GrupoEdit, DniEdit})
      e->clear();
    NuevoExpedEdit->clear();
    MostrarCambio(false);
    return;
  }
  const auto campo = [this](const char* nombre) {
    return wwAlumnosTable->field(QLatin1String(nombre))->asString().trimmed();
  };
  NombreEdit->setText(campo("APELLIDO1") + QLatin1Char(' ') + campo("APELLIDO2") +
                      QStringLiteral(", ") + campo("NOMBRE"));
  TurnoEdit->setText(campo("TURNO"));
  NivelEdit->setText(campo("NIVEL"));
  CursoEdit->setText(campo("CURSO"));
  GrupoEdit->setText(campo("GRUPO"));
  DniEdit->setText(campo("DNI"));
  MostrarCambio(true);
  // Follows MostrarCambio(true), since a hidden box cannot hold the focus.
  NuevoExpedEdit->setFocus();
}

// Goes from the cheap checks to the irreversible step: a pupil, a number, a number that may be
// assigned, the user's consent, and only then the change.
void TCambiarNumExpedForm::BotonCambiarClick() {
  const QString anterior = ExpedEdit->text().trimmed();
  const QString nuevo = NuevoExpedEdit->text().trimmed();
  if (anterior.isEmpty()) return;
  if (nuevo.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Indique el nuevo nº de Expediente"));
    return;
  }
  // A number that cannot be taken is refused before the question, not after it.
  try {
    // At most six digits reach this point, so the largest value is 999999 and the conversion
    // cannot overflow. Leading zeros do not count in the check: "000123" is tested as 123. A
    // refusal arrives as a UserError whose text is shown as it stands.
    common::CompruebaExpedienteAsignable(nuevo.toLongLong());
  } catch (const core::UserError& e) {
    ui::showMessage(this, QString::fromUtf8(e.what()));
    return;
  }
  if (!ui::confirm(this,
                   QStringLiteral("Se cambiará el nº de Expediente %1 por el %2 en este curso y "
                                  "en todos los cursos académicos del centro.\n¿Continuar?")
                       .arg(anterior, nuevo),
                   {}, ui::Button::No))
    return;

  // Every table of every year is opened exclusively: the form's own pupils too must be closed.
  wwAlumnosTable->close();
  // The error text is kept past the catch so that the table is opened again before any message
  // appears, whether the change worked or not.
  QString problema;
  try {
    CambiaExpediente(Principal, anterior, nuevo);
  } catch (const core::UserError& e) {
    problema = QString::fromUtf8(e.what());
  }
  wwAlumnosTable->open();
  if (!problema.isEmpty()) {
    // findKey searches by the active tag, so EXPED has to be selected to return to the pupil by
    // the old number. The table is then left on TNCGAAN, the order in which the navigator moves
    // from here on.
    wwAlumnosTable->setTagName(QStringLiteral("EXPED"));
    wwAlumnosTable->findKey(anterior);
    wwAlumnosTable->setTagName(QStringLiteral("TNCGAAN"));
    // The case is recognised by the full wording of the message. If that text changes where it is
    // raised, it must change here too. After other errors the typed number stays, ready for
    // another try.
    if (problema == QStringLiteral("El nuevo nº de Expediente ya está asignado a otro alumno"))
      NuevoExpedEdit->clear();
    ui::showMessage(this, problema);
    return;
  }
  ui::showMessage(this, QStringLiteral("Proceso de cambio concluido"));
  // The old number no longer identifies anybody, so the form goes back to having no pupil.
  ExpedEditChange({});
}

}  // namespace tav::pupils
