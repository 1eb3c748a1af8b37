/*
 * Lets the user choose a group and prepares its photo sheets for preview or printing.
 * GatherPhotoSelection puts the choice into the data module and loads subjects and pupils,
 * PrepararHojas plans the sheets and tells the user why a plan cannot be printed, and Preparar
 * wraps the result in a function that makes the pages.
 */
#include "TFormHojasFotos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "SeleccionGrupo.h"
#include "TDM.h"
#include "report/PreviewWindow.h"
#include "report/Renderer.h"
#include "ui/MessageBox.h"

namespace tav::reader {

namespace {

const QString kAtencion = QStringLiteral("Atención");

}  // namespace

TFormHojasFotos::TFormHojasFotos(TDM& dm, const data::Databases& bases,
                                 const SharedSettings& ajustes, QWidget* owner)
    : DialogoHojas(owner), dm_(dm), ajustes_(ajustes) {
  setWindowTitle(QStringLiteral("Imprimir hojas de fotos para scanner"));
  EditTurno = new QLineEdit(this);
  EditTurno->setObjectName(QStringLiteral("EditTurno"));
  CBNiveles = ComboEditable(this, "CBNiveles", 5);
  CBCurso = ComboEditable(this, "CBCurso", 3);
  CBGrupo = ComboEditable(this, "CBGrupo", 2);
  QHBoxLayout* botones = CrearBotones(BImprimir, BVistaPrevia, BCancelar);
  Seleccion = new SeleccionGrupo(bases, EditTurno, CBNiveles, CBCurso, CBGrupo, this);

  auto* campos = new QFormLayout();
  campos->addRow(QStringLiteral("Turno:"), EditTurno);
  campos->addRow(QStringLiteral("Nivel:"), CBNiveles);
  campos->addRow(QStringLiteral("Curso:"), CBCurso);
  campos->addRow(QStringLiteral("Grupo:"), CBGrupo);
  auto* capa = new QVBoxLayout(this);
  capa->addLayout(campos);
  capa->addLayout(botones);
  // The window keeps the size its contents ask for and cannot be resized by the user.
  capa->setSizeConstraint(QLayout::SetFixedSize);
}

bool TFormHojasFotos::GatherPhotoSelection() {
  SheetSelection& s = dm_.Seleccion;
  Seleccion->CopiarA(s);
  // The selection is shared with the grades dialog, so its evaluations and grade columns are
  // emptied here before the loads.
  s.EvaluacionActual.clear();
  s.EvaluacionAnterior.clear();
  dm_.ColumnasNota = {};
  if (!dm_.LoadCourseSubjects()) return false;
  // The subjects come first, and a course refused there never gets as far as loading pupils. The
  // absence and grades dialogs pass true here.
  return dm_.LoadGroupPupils(false);
}

std::shared_ptr<DatosHojasFotos> TFormHojasFotos::PrepararHojas() {
  if (!GatherPhotoSelection()) return nullptr;
  const auto d = PrepararHojasFotos(dm_, PaginaDeHojas(ajustes_));
  const auto aviso = [this](const QString& texto) {
    ui::messageBox(this, texto, kAtencion, ui::Icon::Error, ui::Button::Ok);
  };
  // Q is the number of photo rows that fit. It is tested first, so margins that leave no room are
  // reported as such and not as an empty group.
  if (d->Plan.Q == 0) {
    aviso(
        QStringLiteral("Con los márgenes de impresión elegidos no cabe ninguna fila de fotos "
                       "en la hoja. Reduzca los márgenes en Opciones de impresión."));
    return nullptr;
  }
  // The plan flags a selection that passes kMaxHojasFotos; nothing is cut short to fit, the whole
  // job is refused.
  if (d->Plan.Demasiadas) {
    aviso(QStringLiteral("La selección necesita más de %1 hojas. Imprima las hojas por grupos.")
              .arg(kMaxHojasFotos));
    return nullptr;
  }
  if (d->Plan.Hojas.empty()) {
    ui::messageBox(this, QStringLiteral("No hay alumnos en el grupo elegido."), kAtencion,
                   ui::Icon::Information, ui::Button::Ok);
    return nullptr;
  }
  return d;
}

// The user's messages appear during this call, and an empty function tells the caller to stop.
// Otherwise the lambda keeps the prepared data alive until the pages have been made, even if the
// dialog is gone by then.
std::function<report::Document()> TFormHojasFotos::Preparar() {
  const auto d = PrepararHojas();
  if (!d) return {};
  return [d] { return PaginasHojasFotos(d); };
}

}  // namespace tav::reader
