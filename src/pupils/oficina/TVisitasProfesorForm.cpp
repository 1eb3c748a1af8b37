/*
 * Lists the visits that one teacher attended, lets the user read the outcome of each and prints
 * the list. A search fills a temporary table of the workstation from the attendee, visit and pupil
 * tables, and the grid shows that table read-only. The search runs behind a wait window and the
 * grid appears only when it has found something. The teacher is identified by his position in the
 * combo box, which must stay in step with the list of codes.
 */
#include "pupils/oficina/TVisitasProfesorForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;
using ui::GridColumn;
using visitas::abre;
using visitas::boton;
using visitas::Tabla;

// ---------------------------------------------------------------------------------------------
// One teacher

TVisitasProfesorForm::TVisitasProfesorForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("VisitasProfesorForm"));
  setWindowTitle(QStringLiteral("Visitas Profesor"));
  ComboProfesor = new QComboBox(this);
  ComboProfesor->setObjectName(QStringLiteral("ComboProfesor"));
  {
    // Every teacher by name; two of the same name are told apart by their code, shown beside it.
    Tabla profes = abre(Principal, data::kTavDatos, QStringLiteral("PROFESOR"),
                        QStringLiteral("NOMBRE"));
    QStringList nombres;
    profes->forEachRow([&] {
      nombres << data::text(*profes, "NOMBRE").trimmed();
      // Filled in the same pass as the names, so position i of the combo box belongs to
      // Claves_[i]. Sorting the box or inserting an item into it would make the search use another
      // teacher's code.
      Claves_ << data::text(*profes, "CLAVE");
      return true;
    });
    // The visible text gets the code only when the name occurs more than once: two equal names
    // with codes 12 and 45 end in " (12)" and " (45)". The plain name goes along as item data, for
    // use in messages.
    for (int i = 0; i < nombres.size(); ++i)
      ComboProfesor->addItem(nombres.count(nombres[i]) > 1
                                 ? nombres[i] + QStringLiteral(" (") + Claves_[i].trimmed() +
                                       QLatin1Char(')')
                                 : nombres[i],
                             nombres[i]);
    // A combo box selects its first item by itself when it is filled; -1 undoes that, so the user
    // has to choose a teacher.
    ComboProfesor->setCurrentIndex(-1);
  }
  BotonContar = boton(this, QStringLiteral("&Revisar"), "BotonContar");
  BotonContar->setToolTip(QStringLiteral("Localizar Entrevistas del profesor seleccionado"));
  ui::connectGuarded(BotonContar, &QPushButton::clicked, this,
                     &TVisitasProfesorForm::BotonContarClick);
  // The table has to exist before Resultado opens it, even though no search has been made yet.
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViP1"));
  Resultado = new TableDataset(&Principal.Bases, this);
  Resultado->setObjectName(QStringLiteral("Resultado"));
  Resultado->setDatabaseName(data::kTavTerminal);
  Resultado->setTableName(QStringLiteral("TempViP1"));
  Resultado->setTagName(QStringLiteral("DIAHORA"));
  Resultado->setReadOnly(true);
  Resultado->open();
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Rejilla->setDataset(Resultado);
  Rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto col = [](const char* campo, const char* titulo, int ancho) {
    return GridColumn{.field = QLatin1String(campo), .title = QString::fromUtf8(titulo),
                      .width = ancho, .readOnly = true};
  };
  Rejilla->setColumns({col("DIA", "Fecha", 10), col("HORA", "Hora", 5),
                       col("NOMBRE", "Alumno/a", 34), col("TURNO", "T.", 2),
                       col("NIVEL", "Nivel", 5), col("CURSO", "Cur.", 4), col("GRUPO", "Gr.", 3),
                       col("NUM_VISITA", "nº Vis.", 5), col("SOLICITANTE", "Solicitante", 11)});
  // The signal's row and column are not used: the handler reads the current record of Resultado.
  connect(Rejilla, &ui::DbGrid::cellDoubleClicked, this,
          [this] { ui::guarded(this, [this] { RejillaDblClick(); }); });
  EtiquetaDobleClic = new QLabel(
      QStringLiteral(
          "Haga un doble clic sobre la entrevista si desea ver el resultado de la misma"),
      this);
  BotonCerrar2 = boton(this, QStringLiteral("&Cerrar"), "BotonCerrar2");
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);

  auto* barra = new QHBoxLayout;
  BotonImprimir = ui::speedButton(
      this, QStyle::SP_FileIcon,
      QStringLiteral("Imprimir la relación de entrevistas del profesor seleccionado"),
      QStringLiteral("BotonImprimir"));
  ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                     &TVisitasProfesorForm::BotonImprimirClick);
  barra->addWidget(BotonImprimir);
  barra->addStretch();
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(QStringLiteral("Profesor/a"), this));
  arriba->addWidget(ComboProfesor, 1);
  arriba->addWidget(BotonContar);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonCerrar2);
  auto* l = new QVBoxLayout(this);
  l->addLayout(barra);
  l->addLayout(arriba);
  l->addWidget(Rejilla, 1);
  l->addWidget(EtiquetaDobleClic);
  l->addLayout(pie);
  resize(900, 560);
  // There is nothing to show or print until a search has found visits, so the grid, its hint and
  // the print button start out of reach.
  ui::showControls({Rejilla, EtiquetaDobleClic}, false);
  BotonImprimir->setEnabled(false);
}

// Refuses to search without a teacher, then rebuilds the list and decides by its content what to
// show. Contar must have finished when Resultado is tested, as it closes and reopens that table.
void TVisitasProfesorForm::BotonContarClick() {
  const int i = ComboProfesor->currentIndex();
  if (i < 0) {
    ui::showMessage(this, QStringLiteral("DATOS INCOMPLETOS.\r\nDebe indicar un Profesor."));
    return;
  }
  common::EjecutarEnEspera(Principal, [this, i](common::TWaitForm&) { Contar(Claves_[i]); });
  if (Resultado->isEmpty()) {
    ui::showControls({Rejilla, EtiquetaDobleClic}, false);
    ui::showMessage(this, ComboProfesor->itemData(i).toString() +
                              QStringLiteral(" no tiene registros de entrevistas con padres"));
    return;
  }
  ui::showControls({Rejilla, EtiquetaDobleClic}, true);
  BotonImprimir->setEnabled(true);
}

// Rebuilds the temporary table by reading all attendees and keeping those with this teacher's
// code. It writes one row for each matching attendee record, not for each distinct visit.
void TVisitasProfesorForm::Contar(const QString& clave) {
  // The grid's dataset lets go of the table before it is rebuilt and written through a second one.
  Resultado->close();
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViP1"));
  {
    // The inner block ends the life of these tables, the written one included, before Resultado
    // opens the result again. VISITAS and ALUMNOS are opened on the index that the findKey calls
    // below search.
    Tabla t = abre(Principal, data::kTavTerminal, QStringLiteral("TempViP1"), {}, false);
    Tabla asistentes = abre(Principal, data::kTavDatos, QStringLiteral("ASISTENT"));
    Tabla v = abre(Principal, data::kTavDatos, QStringLiteral("VISITAS"),
                   QStringLiteral("NUM_VISITA"));
    Tabla alumnos = abre(Principal, data::kTavDatos, QStringLiteral("ALUMNOS"),
                         QStringLiteral("EXPED"));
    asistentes->forEachRow([&] {
      // Both codes are trimmed, so padding does not hide a match. Returning true moves on to the
      // next attendee.
      if (data::text(*asistentes, "CLAVE_PROF").trimmed() != clave.trimmed()) return true;
      const QString exped = data::text(*asistentes, "EXPED");
      // A row needs both its visit and its pupil. Attendees whose visit is gone, whose EXPED is
      // blank or whose pupil is not found are left out without a message. A successful findKey
      // also leaves both tables on the rows that are copied next.
      if (!v->findKey(asistentes->field(QStringLiteral("NUM_VISITA"))->asInteger()) ||
          exped.trimmed().isEmpty() || !alumnos->findKey(exped))
        return true;
      t->append();
      visitas::LlenarFilaListado(*t, *v, alumnos.get(), visitas::Impreso::Carta);
      // Not a column of the grid, but kept in the table because the double click shows it.
      t->field(QStringLiteral("RESULTADO"))->setValue(v->field(QStringLiteral("RESULTADO"))->value());
      t->post();
      return true;
    });
  }
  Resultado->open();
}

// The grid can be empty after a search without results, and then there is no record to read.
void TVisitasProfesorForm::RejillaDblClick() {
  if (Resultado->isEmpty()) return;
  MostrarResultado(this, QStringLiteral("resultado de la entrevista"),
                   Resultado->field(QStringLiteral("RESULTADO"))->asString());
}

void TVisitasProfesorForm::BotonImprimirClick() {
  // Writes only the heading row with the teacher's text as shown in the combo box, so a repeated
  // name keeps its code; it is cut to 40 characters. The block closes the table before the
  // template is launched.
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViP0"));
  {
    Tabla t = abre(Principal, data::kTavTerminal, QStringLiteral("TempViP0"), {}, false);
    t->append();
    t->field(QStringLiteral("PROFE"))->setValue(ComboProfesor->currentText().left(40));
    t->post();
  }
  Principal.Servicios().LanzarInforme(QStringLiteral("Inf_VisP.TLA"));
}

}  // namespace tav::pupils
