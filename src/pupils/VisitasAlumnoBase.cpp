/*
 * Runs the pupil side of a visit form: the pupil and photograph tables, the bar that browses and
 * searches them, and the panel that shows the current pupil. A move of the pupil table leads
 * through its scrolled signal to MostrarAlumno, and from there to the derived form's
 * AlumnoMostrado. Searches raise Buscando_ to hold that path back until they have finished. The
 * bar and the panel must be built before a pupil is shown or PosicionarEntregado runs, as both use
 * the widgets created there.
 */
#include "pupils/VisitasAlumnoBase.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "pupils/Visitas.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/DbImage.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;
using ui::NavButton;
using Orden = NavegadorAlumnos::Orden;

// The record number handed over is copied once, trimmed, so a later change of ExpedActual does not
// reach this form. An empty copy means free browsing.
VisitasAlumnoBase::VisitasAlumnoBase(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal), ExpedEntregado_(principal.ExpedActual.trimmed()) {
  auto abre = [this](const QString& base, const char* tabla, const char* tag, bool lectura) {
    return TableDataset::openOn(&Principal.Bases, this, base, QLatin1String(tabla),
                                QLatin1String(tag), {.readOnly = lectura});
  };
  wwAlumnosTable = abre(data::kTavDatos, "ALUMNOS", "EXPED", true);
  wwFotosTable = abre(data::kTavFotos, "FOTOS", "EXPED", true);
  const QStringList exped{QStringLiteral("EXPED")};
  // Links the photographs to the pupils by EXPED, so that the photograph follows the pupil.
  wwFotosTable->setMaster(wwAlumnosTable, exped, exped);
  // Opened with the form, as the offices' tables must exist; no row of them is read.
  DespachoTable = abre(data::kTavDatos, "DESPACHO", "ID_DESPACH", false);
  HorDespTable = abre(data::kTavDatos, "HOR_DESP", "", false);
  Navegador_ = std::make_unique<NavegadorAlumnos>(Principal, *wwAlumnosTable, this);

  // A search may pass over pupils on its way; Buscar shows the one it ends on by itself.
  connect(wwAlumnosTable, &TableDataset::scrolled, this, [this] {
    if (Buscando_) return;
    ui::guarded(this, [this] { MostrarAlumno(); });
  });
  connect(wwFotosTable, &TableDataset::scrolled, this, [this] {
    if (Principal.MostrarFotos) AjustarFotoAlumno(PanelFoto, FotosDBImage);
  });
}

// Defined here because the header only declares NavegadorAlumnos, and the unique_ptr needs the
// full type to delete it.
VisitasAlumnoBase::~VisitasAlumnoBase() = default;

QString VisitasAlumnoBase::Exped() const {
  return wwAlumnosTable->isEmpty() ? QString() : data::text(*wwAlumnosTable, "EXPED");
}

QWidget* VisitasAlumnoBase::CrearBarraAlumno(
    const std::function<void(QWidget*, QHBoxLayout*)>& extra) {
  auto* barra = new QWidget(this);
  auto* l = new QHBoxLayout(barra);
  l->setContentsMargins(0, 0, 0, 0);
  BotonesNavegador b = CreaBotonesNavegador(
      barra, l,
      {QStringLiteral("BotonBuscar"), QStringLiteral("Búsqueda aleatoria de un Alumno/a"),
       [this] { BotonBuscarClick(); }, [this] { BotonBusquedaSecuencialClick(); },
       [this] { BotonBuscarPorNombreClick(); }, [this](Orden o) { Navegador_->Ordenar(o); }});
  BotonBuscar = b.Aleatoria;
  BotonBusquedaSecuencial = b.Secuencial;
  BotonBuscarPorNombre = b.PorNombre;
  BotonOrdenTNCG = b.OrdenTNCG;
  BotonOrdenNombre = b.OrdenNombre;
  BotonOrdenClave = b.OrdenClave;
  l->addSpacing(8);
  wwDBNavigator1 = new ui::DbNavigator(barra);
  wwDBNavigator1->setObjectName(QStringLiteral("wwDBNavigator1"));
  wwDBNavigator1->setButtons(NavButton::First | NavButton::BackPage | NavButton::Prior |
                             NavButton::Next | NavButton::ForwardPage | NavButton::Last |
                             NavButton::Bookmark | NavButton::GotoBookmark);
  wwDBNavigator1->setDataset(wwAlumnosTable);
  // Shown from the click as well as from the scrolled signal, so the panel does not depend on the
  // click having moved the table.
  connect(wwDBNavigator1, &ui::DbNavigator::clicked, this,
          [this] { ui::guarded(this, [this] { MostrarAlumno(); }); });
  l->addWidget(wwDBNavigator1);
  l->addSpacing(8);
  // The form's own buttons land before the stretch, which keeps the close button at the far end.
  // An empty function adds nothing.
  if (extra) extra(barra, l);
  l->addStretch();
  BotonCerrar = ui::speedButton(barra, QStyle::SP_DialogCloseButton,
                                QStringLiteral("Volver al Menú Principal"),
                                QStringLiteral("BotonCerrar"));
  connect(BotonCerrar, &QToolButton::clicked, this, &QDialog::reject);
  l->addWidget(BotonCerrar);
  return barra;
}

QWidget* VisitasAlumnoBase::CrearPanelAlumno() {
  const pupils::PanelAlumno p = pupils::CreaPanelAlumno(this, wwAlumnosTable, wwFotosTable);
  NombreLabel = p.NombreLabel;
  RepiteCheck = p.RepiteCheck;
  AgotaConvCheck = p.AgotaConvCheck;
  PanelFoto = p.PanelFoto;
  FotosDBImage = p.FotosDBImage;
  PanelFoto->setVisible(Principal.MostrarFotos);
  return p.Panel;
}

// With nothing handed over it returns true and leaves the controls enabled. It does not call
// MostrarAlumno itself, and the flag holds back the scrolled handler during findKey, so showing
// the pupil is left to the caller.
bool VisitasAlumnoBase::PosicionarEntregado() {
  if (ExpedEntregado_.isEmpty()) return true;
  bool hallado = false;
  {
    Buscando_ = true;
    hallado = wwAlumnosTable->findKey(ExpedEntregado_);
    Buscando_ = false;
  }
  if (!hallado) {
    ui::showMessage(this, QStringLiteral("Alumno no encontrado. ERROR EN DATOS. RECONSTRUYA ÍNDICES"));
    reject();
    return false;
  }
  // Locks the controls that could lead to another pupil; the close button stays usable.
  for (QWidget* w : std::initializer_list<QWidget*>{
           wwDBNavigator1, BotonOrdenTNCG, BotonOrdenNombre, BotonOrdenClave, BotonBuscar,
           BotonBusquedaSecuencial, BotonBuscarPorNombre})
    w->setEnabled(false);
  return true;
}

void VisitasAlumnoBase::MostrarAlumno() {
  NombreLabel->setText(visitas::NombreAlumno(*wwAlumnosTable));
  // MostrarFotos is read at each call, so a change made while the form is open takes effect with
  // the next pupil shown.
  PanelFoto->setVisible(Principal.MostrarFotos);
  if (Principal.MostrarFotos) AjustarFotoAlumno(PanelFoto, FotosDBImage);
  AlumnoMostrado();
}

void VisitasAlumnoBase::Buscar(const std::function<void()>& busqueda) {
  {
    Buscando_ = true;
    try {
      busqueda();
    } catch (...) {
      // Left set, the flag would silence the scrolled handler from then on. The exception also
      // skips the reordering and the display below.
      Buscando_ = false;
      throw;
    }
    Buscando_ = false;
  }
  Navegador_->Ordenar(Orden::Grupo);
  // Called outright, because the moves made during the search were not shown.
  MostrarAlumno();
}

// With a pupil handed over, this goes back to that pupil instead of starting a free search. If the
// number is not found, the message appears and Buscar still shows the row the table stands on.
void VisitasAlumnoBase::BotonBuscarClick() {
  if (!ExpedEntregado_.isEmpty()) {
    Buscar([this] {
      if (!visitas::IrA(*wwAlumnosTable, "EXPED", ExpedEntregado_))
        ui::information(this, QStringLiteral("No encontrado"));
    });
    return;
  }
  Buscar([this] { Navegador_->BusquedaAleatoria(); });
}

void VisitasAlumnoBase::BotonBusquedaSecuencialClick() {
  Buscar([this] { Navegador_->BusquedaSecuencial(); });
}

void VisitasAlumnoBase::BotonBuscarPorNombreClick() {
  Buscar([this] { Navegador_->BuscarPorNombre(); });
}

// The bar's order buttons reach Ordenar through the callback given in CrearBarraAlumno; these
// three offer the same effect by name.
void VisitasAlumnoBase::BotonOrdenTNCGClick() { Navegador_->Ordenar(Orden::Grupo); }
void VisitasAlumnoBase::BotonOrdenNombreClick() { Navegador_->Ordenar(Orden::Nombre); }
void VisitasAlumnoBase::BotonOrdenClaveClick() { Navegador_->Ordenar(Orden::Expediente); }

}  // namespace tav::pupils
