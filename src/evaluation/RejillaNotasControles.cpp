// The selection controls that the grade forms share, and their state while a grid is edited.
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "RejillaNotas.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"

namespace tav::evaluation {

// Sets how wide the box asks to be in characters, chosen by object name: 14 for
// "ComboBoxEvaluaciones", 11 for "ContEvaluacionComboBox" and 3 for the rest. A box created under
// a different name falls back to 3, so renaming one of those two also narrows it.
QComboBox* ComboSeleccion(QWidget* form, const QString& nombre) {
  auto* c = new QComboBox(form);
  c->setObjectName(nombre);
  c->setMinimumContentsLength(nombre == QLatin1String("ComboBoxEvaluaciones")     ? 14
                              : nombre == QLatin1String("ContEvaluacionComboBox") ? 11
                                                                                  : 3);
  return c;
}

QLineEdit* TurnoSeleccion(QWidget* form) {
  auto* e = new QLineEdit(form);
  e->setObjectName(QStringLiteral("TurnoEdit"));
  e->setMaxLength(1);
  e->setFixedWidth(30);
  // setText emits textChanged but not textEdited, so writing the capital back does not call this
  // handler again. Typing "m" becomes "M"; text already in capitals is left alone.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    if (t != t.toUpper()) e->setText(t.toUpper());
  });
  return e;
}

QLineEdit* FechaSeleccion(QWidget* form) {
  auto* e = new QLineEdit(form);
  e->setObjectName(QStringLiteral("DateEvalEdit"));
  // Disabled from the start, so the user can read the date but not type one.
  e->setEnabled(false);
  e->setFixedWidth(90);
  return e;
}

// Switches the form between choosing and editing. With si true the grid, its heading, the
// navigator and the edit buttons are shown while the selection controls and BotonBuscar are
// locked, so the selection cannot change under an open grid; false reverses it. The notice appears
// only if it has a text, so that text must be set before the call.
void ControlesRejilla::Editando(bool si, std::initializer_list<QWidget*> seleccion) const {
  ui::showControls({encabezado, rejilla, navegador, botonesEdicion}, si);
  aviso->setVisible(si && !aviso->text().isEmpty());
  for (QWidget* w : seleccion) w->setEnabled(!si);
  BotonBuscar->setEnabled(!si);
}

ControlesRejilla CreaControlesRejilla(QDialog* form, const QString& encabezado,
                                      const QList<CampoSeleccion>& seleccion) {
  ControlesRejilla c;
  c.BotonCerrar =
      ui::speedButton(form, QStyle::SP_ArrowBack, QStringLiteral("Volver al Menú Principal"),
                      QStringLiteral("BotonCerrar"));
  c.BotonBuscar = ui::speedButton(form, QStyle::SP_FileDialogContentsView,
                                  QStringLiteral("Mostrar Notas"), QStringLiteral("BotonBuscar"));
  c.BotonBuscar->setText(QStringLiteral("Mostrar Notas"));
  c.BotonBuscar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  c.encabezado = new QLabel(form);
  c.encabezado->setObjectName(encabezado);
  // The heading's own font made bold; the notice below takes the same copy.
  QFont f = c.encabezado->font();
  f.setBold(true);
  c.encabezado->setFont(f);
  // Said in the form, beside the grid it explains, not in a box the user must close first.
  c.aviso = new QLabel(form);
  c.aviso->setObjectName(QStringLiteral("AvisoSoloLectura"));
  c.aviso->setWordWrap(true);
  c.aviso->setFont(f);
  c.aviso->setStyleSheet(QStringLiteral("color: #9c0006;"));
  // Hidden here because the showControls call at the end leaves the notice out; Editando decides
  // later whether it shows.
  c.aviso->hide();
  c.rejilla = new ui::DbGrid(form);
  c.rejilla->setObjectName(QStringLiteral("wwDBGrid1"));
  c.navegador = new ui::DbNavigator(form);
  c.navegador->setObjectName(QStringLiteral("DBNavigator1"));
  c.navegador->setButtons(ui::NavButton::First | ui::NavButton::BackPage | ui::NavButton::Prior |
                          ui::NavButton::Next | ui::NavButton::ForwardPage | ui::NavButton::Last);
  c.navegador->followGrid(c.rejilla);
  // Guardar and Cancelar live in a widget of their own, so one show or hide of it covers both.
  c.botonesEdicion = new QWidget(form);
  auto* edicion = new QHBoxLayout(c.botonesEdicion);
  edicion->setContentsMargins(0, 0, 0, 0);
  auto boton = [](QWidget* padre, const QString& texto, const QString& nombre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // A push button in a dialog is auto-default unless told otherwise, and Enter would then press
    // it.
    b->setAutoDefault(false);
    return b;
  };
  c.BotonGuardar =
      boton(c.botonesEdicion, QStringLiteral("&Guardar"), QStringLiteral("BotonGuardar"));
  c.BotonCancelar =
      boton(c.botonesEdicion, QStringLiteral("&Cancelar"), QStringLiteral("BotonCancelar"));
  edicion->addWidget(c.BotonGuardar);
  edicion->addWidget(c.BotonCancelar);
  c.BotonSalir = boton(form, QStringLiteral("&Salir"), QStringLiteral("BotonSalir"));
  c.BotonAyuda = boton(form, QStringLiteral("&Ayuda"), QStringLiteral("BotonAyuda"));

  auto* fila = new QGridLayout;
  int col = 0;
  // Each caption goes in row 0 and its control in row 1 of the same column; col moves on only
  // after the control is placed, so the list's order is the order on screen.
  for (const CampoSeleccion& s : seleccion) {
    auto* etiqueta = new QLabel(s.etiqueta, form);
    etiqueta->setWordWrap(true);  // a long caption takes two lines, not the room of its control
    fila->addWidget(etiqueta, 0, col, Qt::AlignBottom);
    fila->addWidget(s.control, 1, col++);
  }
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(c.BotonCerrar);
  arriba->addLayout(fila, 1);
  arriba->addWidget(c.BotonBuscar);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(c.navegador);
  abajo->addStretch(1);
  abajo->addWidget(c.botonesEdicion);
  abajo->addWidget(c.BotonSalir);
  abajo->addWidget(c.BotonAyuda);
  auto* v = new QVBoxLayout(form);
  v->addLayout(arriba);
  v->addWidget(c.encabezado);
  v->addWidget(c.aviso);
  v->addWidget(c.rejilla, 1);
  v->addLayout(abajo);

  // Both ways out reject the dialog. The other buttons are not connected here.
  QObject::connect(c.BotonSalir, &QPushButton::clicked, form, &QDialog::reject);
  QObject::connect(c.BotonCerrar, &QToolButton::clicked, form, &QDialog::reject);
  // The form starts in the choosing state, with nothing of the grid in sight until Editando(true).
  ui::showControls({c.encabezado, c.rejilla, c.navegador, c.botonesEdicion}, false);
  return c;
}

}  // namespace tav::evaluation
