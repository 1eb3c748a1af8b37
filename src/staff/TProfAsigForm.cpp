// "Profesores y grupos ": the groups each current teacher teaches, subject by subject, from the
// teaching load.
#include "staff/TProfAsigForm.h"

#include <QComboBox>
#include <QShowEvent>
#include <QToolButton>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using data::TableDataset;

TProfAsigForm::TProfAsigForm(common::ContextoPrincipal& principal, QWidget* parent)
    : TListadoProfesores(principal, parent, QStringLiteral("ProfAsigForm"),
                         QStringLiteral("Profesores y grupos "), Curso::Siempre) {
  // The filter stays on the source table, so Calcular goes through current teachers. The grid is
  // detached and hidden, and the selectors and the print button are disabled, until Calcular has a
  // finished table to offer.
  wwProfesTable->setFilter(CondicionCursoActual());
  wwProfesDBGrid->setDataset(nullptr);
  wwProfesDBGrid->setWordWrap(true);
  wwProfesDBGrid->hide();
  for (QWidget* w : {static_cast<QWidget*>(Titulares), static_cast<QWidget*>(Situacion),
                     static_cast<QWidget*>(BotonImprimir)})
    w->setEnabled(false);
  resize(980, 600);
  Iniciado = true;
}

// Tabla belongs to this class and the grid pointer comes from the base, so without this call Tabla
// would be destroyed while the base part, and the grid with it, still existed.
TProfAsigForm::~TProfAsigForm() {
  // The grid lets go of the scratch table before the table goes.
  wwProfesDBGrid->setDataset(nullptr);
}

// Spontaneous events come from the window system, for example on restoring a minimised window, and
// do not start a calculation. The flag is set before Calcular runs, so a further show event during
// the work cannot start it twice, and a failed run is not repeated on the next show.
void TProfAsigForm::showEvent(QShowEvent* e) {
  TListadoProfesores::showEvent(e);
  if (calculado_ || e->spontaneous()) return;
  calculado_ = true;
  ui::guarded(this, [this] { Calcular(); });
}

// Rebuilds TempPGru with one row per teacher and then shows it. For each teacher it walks the
// PROFASIG rows, gathers group labels under their subject and joins them into GRUPOS.
void TProfAsigForm::Calcular() {
  // The grid lets go first, then the old table is closed, since TempPGru is about to be recreated.
  // If the work fails, Tabla stays null and seleccionar does nothing.
  wwProfesDBGrid->setDataset(nullptr);
  Tabla.reset();
  {
    auto filas = RecreaTabla(
        Principal.Bases,
        {QStringLiteral("TempPGru"),
         Campos(QStringLiteral("NOMBRE C45, DEPARTAMEN C35, CLAVE C4, CARGO C5, TUTORIA C15, "
                               "GRUPOS C150, PROFACTUAL L, TITULAR_SUST C1, ALTA_BAJA C1")),
         {QStringLiteral("NOMBRE")}});
    // The index matters in both tables: CLAVE lets setRange pick out one teacher's rows, and COD
    // lets findKey look up a subject.
    auto profAsig = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("PROFASIG"),
                                    QStringLiteral("CLAVE"));
    auto asigNom = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ASIGNOM"),
                                   QStringLiteral("COD"));
    common::EjecutarEnEspera(Principal, [&](common::TWaitForm& espera) {
      ui::HourglassCursor reloj;
      const int n = wwProfesTable->recordCount();
      espera.Fase(QString(), n);
      int i = 0;
      wwProfesTable->forEachRow([&] {
        espera.Paso(++i);
        const TableDataset& p = *wwProfesTable;
        const QString clave = data::text(p, QStringLiteral("CLAVE"));
        QStringList asignaturas, grupos;
        profAsig->setRange(clave, clave);
        for (bool hay = profAsig->first(); hay && !profAsig->eof(); hay = profAsig->next()) {
          auto v = [&](const char* c) {
            return common::Clipper::AllTrim(profAsig->field(QLatin1String(c))->asString());
          };
          // A row without course, level or group names no group and is passed over; a blank TURNO
          // is accepted. The continue statements still advance the table, because next() is in the
          // loop header.
          if (v("CURSO").isEmpty() || v("NIVEL").isEmpty() || v("GRUPO").isEmpty()) continue;
          const QString asignatura = v("ASIGNATURA");
          if (!asigNom->findKey(asignatura)) continue;
          // Only teaching periods given to a group directly count.
          if (data::text(*asigNom, QStringLiteral("TIPO")) != QLatin1String("L") ||
              data::text(*asigNom, QStringLiteral("GRUPO")) != QLatin1String("DD"))
            continue;
          // The parts are joined without separators: TURNO "D", CURSO "1", NIVEL "ESO" and GRUPO
          // "A" give "D1ESOA".
          const QString etiqueta = v("TURNO") + v("CURSO") + v("NIVEL") + v("GRUPO");
          // asignaturas and grupos run in parallel: position k holds a subject and the labels
          // gathered for it, in the order in which the rows arrive.
          const int k = asignaturas.indexOf(asignatura);
          if (k < 0) {
            asignaturas << asignatura;
            grupos << etiqueta;
          } else {
            grupos[k] += QStringLiteral(", ") + etiqueta;
          }
        }
        // Subject MAT with labels D1ESOA and D2ESOB becomes "MAT(D1ESOA, D2ESOB)", and a second
        // subject follows after "; ". A teacher with no accepted rows still gets a record, with
        // GRUPOS empty.
        QStringList entradas;
        for (int k = 0; k < asignaturas.size(); ++k)
          entradas << asignaturas[k] + QLatin1Char('(') + grupos[k] + QLatin1Char(')');
        dbf::Record fila = filas->blank();
        CopiaCampos(p, fila,
                    {QStringLiteral("NOMBRE"), QStringLiteral("CLAVE"), QStringLiteral("DEPARTAMEN"),
                     QStringLiteral("CARGO"), QStringLiteral("PROFACTUAL"),
                     QStringLiteral("TITULAR_SUST"), QStringLiteral("ALTA_BAJA")});
        fila.setValue(QStringLiteral("TUTORIA"),
                      TextoTutoria(data::text(p, QStringLiteral("TURNOTUT")),
                                   data::text(p, QStringLiteral("CURSOTUT")),
                                   data::text(p, QStringLiteral("NIVELTUT")),
                                   data::text(p, QStringLiteral("GRUPOTUT"))));
        fila.setValue(QStringLiteral("GRUPOS"), entradas.join(QStringLiteral("; ")));
        filas->append(fila);
        return true;
      });
    });
  }
  // The block above has ended, so the handle used for writing is gone before the table is opened
  // again for display.
  Tabla = data::openTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempPGru"),
                          QStringLiteral("NOMBRE"));
  wwProfesDBGrid->setDataset(Tabla.get());
  wwProfesDBGrid->setColumns(
      {{.field = QStringLiteral("NOMBRE"), .title = QStringLiteral("Profesor"), .width = 35},
       {.field = QStringLiteral("GRUPOS"), .title = QStringLiteral("Grupos"), .width = 150}});
  for (QWidget* w : {static_cast<QWidget*>(Titulares), static_cast<QWidget*>(Situacion),
                     static_cast<QWidget*>(BotonImprimir)})
    w->setEnabled(true);
  Tabla->first();
  wwProfesDBGrid->show();
}

// Narrows the finished table without recalculating. setFilter gets the whole condition again, and
// it runs on TempPGru, so a field it names must be among those Calcular copies there.
void TProfAsigForm::seleccionar() {
  if (!Tabla) return;
  Tabla->setFilter(CondicionCursoActual() &&
                   CondicionTitularesSituacion(Titulares->currentText(), Situacion->currentText()));
  Tabla->first();
}

void TProfAsigForm::BotonImprimirClick() {
  Principal.Servicios().LanzarInforme(QStringLiteral("InfPAGru.TLP"));
}

}  // namespace tav::staff
