// The pupil browser: the searches and orders every form that walks the pupils shares.
#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "pupils/TBuscaNomAlumnoForm.h"
#include "ui/DbImage.h"
#include "ui/FilterDialog.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/LocateDialog.h"
#include "ui/MessageBox.h"
#include "ui/PhotoBox.h"

namespace tav::pupils {

namespace {

// The key of this tag is both surnames and the name joined by single spaces, as
// PosicionarPorNombre builds it.
const QString kTagAAN = QStringLiteral("AAN");
const QString kTagGrupo = QStringLiteral("TNCGAAN");

// The fields the random search offers, the first one the default.
const QStringList kCamposBusquedaAleatoria = {
    QStringLiteral("EXPED"),  QStringLiteral("APELLIDO1"), QStringLiteral("APELLIDO2"),
    QStringLiteral("NOMBRE"), QStringLiteral("DNI"),       QStringLiteral("TURNO"),
    QStringLiteral("NIVEL"),  QStringLiteral("CURSO"),     QStringLiteral("GRUPO")};

}  // namespace

// Picks the tag that suits the texts given and moves to the nearest key. True only says that a
// search was made: the row reached may belong to another pupil, so a caller who needs an exact
// match must compare the fields, as IrAlAlumnoEntregado does.
bool PosicionarPorNombre(data::TableDataset& alumnos, const QString& apellido1,
                         const QString& apellido2, const QString& nombre) {
  const bool a1 = !apellido1.isEmpty(), a2 = !apellido2.isEmpty(), n = !nombre.isEmpty();
  QString tag, clave;
  if (a1 && a2) {
    tag = kTagAAN;
    // Surnames "Gil" and "Mora" with name "Ana" give "Gil Mora Ana"; without the name the key is
    // "Gil Mora", which lands on the first pupil from there on.
    clave = n ? apellido1 + QLatin1Char(' ') + apellido2 + QLatin1Char(' ') + nombre
              : apellido1 + QLatin1Char(' ') + apellido2;
  } else if (a1 && !n) {
    tag = QStringLiteral("APELLIDO1"), clave = apellido1;
  } else if (a2 && !a1 && !n) {
    tag = QStringLiteral("APELLIDO2"), clave = apellido2;
  } else if (n && !a1 && !a2) {
    tag = QStringLiteral("NOMBRE"), clave = nombre;
  } else {
    // A name with just one surname, or no text at all, fits none of the keys; tag and row stay as
    // they were.
    return false;
  }
  alumnos.setTagName(tag);
  alumnos.findNearest(clave);
  return true;
}

QSize TamanoFotoAlumno(QSize imagen) { return ui::fitPhoto(imagen); }

// Course "2", level "ESO" and group "A" give "2º ESO A"; the ordinal sign is added only when the
// course is a whole number, so "PRE" with "INF" and no group gives "PRE INF".
QString TextoCurso(const QString& nivel, const QString& curso, const QString& grupo) {
  const QString n = nivel.trimmed(), c = curso.trimmed(), g = grupo.trimmed();
  bool numero = false;
  c.toInt(&numero);
  QString texto = numero ? c + QStringLiteral("º ") + n : c + QLatin1Char(' ') + n;
  if (!g.isEmpty()) texto += QLatin1Char(' ') + g;
  return texto;
}

void AjustarFotoAlumno(QWidget* panel, ui::DbImage* foto) { ui::fitPhotoBox(panel, foto); }

// The frame belongs to padre and the image to the frame, so Qt deletes both with the parent and
// the returned pointers own nothing.
CajaFotoAlumno CreaCajaFotoAlumno(QWidget* padre, data::TableDataset* fotos, bool mostrar) {
  auto* panel = new QFrame(padre);
  panel->setObjectName(QStringLiteral("PanelFoto"));
  panel->setFrameShape(QFrame::Box);
  panel->setFixedSize(81, 116);
  auto* foto = new ui::DbImage(panel);
  foto->setObjectName(QStringLiteral("FotosDBImage"));
  foto->setField(fotos, QStringLiteral("FOTO"));
  panel->setVisible(mostrar);
  return {panel, foto};
}

NavegadorAlumnos::NavegadorAlumnos(common::ContextoPrincipal& principal,
                                   data::TableDataset& alumnos, QWidget* propietario)
    : principal_(principal), alumnos_(alumnos), propietario_(propietario) {}

// Takes ownership of the dialog and deletes it after it closes, so callers must not touch it
// afterwards. MostrarDialogo, when set, replaces the modal exec and supplies the result.
int NavegadorAlumnos::Mostrar(QDialog* dialogo) {
  // The dialog can be destroyed while it is shown, for instance along with its parent; the guarded
  // pointer is then null and the delete does nothing.
  QPointer<QDialog> vivo(dialogo);
  const int resultado = MostrarDialogo ? MostrarDialogo(*dialogo) : dialogo->exec();
  delete vivo.data();
  return resultado;
}

// Goes back to the group order and then publishes the current pupil; it counts on the row reached
// by the search staying current when the tag changes.
void NavegadorAlumnos::TrasBusqueda() {
  alumnos_.setTagName(kTagGrupo);
  EscribirEntrega();
}

// True means that the dialog was accepted, not that a pupil with that name exists.
bool NavegadorAlumnos::BuscarPorNombre() {
  if (!PedirNombre()) return false;
  IrANombreBuscado();
  return true;
}

// A cancelled dialog moves nobody: searching again with the texts of the previous search would
// show another pupil than the one the user was on, without his asking for it.
bool NavegadorAlumnos::PedirNombre() {
  return Mostrar(new TBuscaNomAlumnoForm(principal_, propietario_)) == QDialog::Accepted;
}

// The texts come from principal_, and TrasBusqueda then overwrites them with the data of the pupil
// actually reached.
void NavegadorAlumnos::IrANombreBuscado() {
  PosicionarPorNombre(alumnos_, principal_.Apellido1Buscado, principal_.Apellido2Buscado,
                      principal_.NombreBuscado);
  TrasBusqueda();
}

// Moves to the pupil whose name is in principal_, but only on an exact match; otherwise the table
// gets back its former tag and row.
bool NavegadorAlumnos::IrAlAlumnoEntregado() {
  const QString a1 = principal_.Apellido1Buscado.trimmed(),
                a2 = principal_.Apellido2Buscado.trimmed(), n = principal_.NombreBuscado.trimmed();
  // All the texts are needed, since the exact comparison below covers both surnames and the name.
  if (a1.isEmpty() || a2.isEmpty() || n.isEmpty()) return false;
  const QString tag = alumnos_.tagName();
  const std::uint32_t antes = alumnos_.bookmark();
  PosicionarPorNombre(alumnos_, a1, a2, n);
  if (!alumnos_.isEmpty() && !alumnos_.eof() &&
      data::text(alumnos_, "APELLIDO1").trimmed() == a1 &&
      data::text(alumnos_, "APELLIDO2").trimmed() == a2 &&
      data::text(alumnos_, "NOMBRE").trimmed() == n) {
    alumnos_.setTagName(kTagGrupo);
    return true;
  }
  alumnos_.setTagName(tag);
  // The row is restored after the tag, so that this is the step that decides the final position; a
  // bookmark of 0 means there was no row to return to.
  if (antes != 0) alumnos_.gotoBookmark(antes);
  return false;
}

// The dialog works on alumnos_ itself, so its outcome is read from the table. An accepted search
// returns true even when nothing was found.
bool NavegadorAlumnos::BusquedaAleatoria() {
  auto* dialogo = new ui::FilterDialog(&alumnos_, propietario_);
  dialogo->setWindowTitle(QStringLiteral("Búsqueda aleatoria de alumnos/as"));
  dialogo->setFields(kCamposBusquedaAleatoria);
  dialogo->setMatchStart(true);
  for (const QString& campo : kCamposBusquedaAleatoria)  // each search starts afresh
    dialogo->setLine(campo, data::CompareOp::Equal, QString());
  if (Mostrar(dialogo) != QDialog::Accepted) return false;
  if (alumnos_.isEmpty()) {
    alumnos_.clearFilter();
    ui::showMessage(propietario_, QStringLiteral("No encontrado"));
    alumnos_.first();
  } else {
    alumnos_.first();
    // The bookmark is taken while the filter still holds; once it is cleared, the first match is
    // just one row among all the pupils.
    const std::uint32_t encontrado = alumnos_.bookmark();
    alumnos_.clearFilter();
    alumnos_.gotoBookmark(encontrado);
  }
  TrasBusqueda();
  return true;
}

// The dialog moves the table while it is open, so the pupil is published whatever its result, and
// the current order is kept.
void NavegadorAlumnos::BusquedaSecuencial() {
  auto* dialogo = new ui::LocateDialog(&alumnos_, propietario_);
  dialogo->setWindowTitle(QStringLiteral("Búsqueda secuencial"));
  dialogo->setSearch(QStringLiteral("APELLIDO1"), QString());
  // Enter should press the next button, not the first one.
  dialogo->firstButton()->setDefault(false);
  dialogo->nextButton()->setDefault(true);
  Mostrar(dialogo);
  EscribirEntrega();
}

// Changes the order only; the pupil published in principal_ is not rewritten.
void NavegadorAlumnos::Ordenar(Orden orden) {
  switch (orden) {
    case Orden::Nombre:
      alumnos_.setTagName(kTagAAN);
      break;
    case Orden::Expediente:
      alumnos_.setTagName(QStringLiteral("EXPED"));
      break;
    case Orden::Grupo:
      alumnos_.setTagName(kTagGrupo);
      break;
  }
}

// Publishes the current pupil in principal_. With an empty table the texts become empty, and
// IrAlAlumnoEntregado then returns false at once.
void NavegadorAlumnos::EscribirEntrega() {
  auto valor = [&](const char* campo) {
    return alumnos_.isEmpty() ? QString()
                              : alumnos_.field(QString::fromLatin1(campo))->asString().trimmed();
  };
  principal_.ExpedActual = valor("EXPED");
  principal_.NombreBuscado = valor("NOMBRE");
  principal_.Apellido1Buscado = valor("APELLIDO1");
  principal_.Apellido2Buscado = valor("APELLIDO2");
}

std::uint32_t NavegadorAlumnos::Marca() const { return alumnos_.bookmark(); }

// Mark 0 stands for no row and is refused without touching the table.
bool NavegadorAlumnos::IrAMarca(std::uint32_t marca) {
  return marca != 0 && alumnos_.gotoBookmark(marca);
}

BotonesNavegador CreaBotonesNavegador(QWidget* barra, QBoxLayout* fila,
                                      const AccionesBusqueda& acciones) {
  auto boton = [&](QStyle::StandardPixmap icono, const QString& pista, const QString& nombre,
                   std::function<void()> accion) {
    QToolButton* b = ui::speedButton(barra, icono, pista, nombre);
    ui::connectGuarded(b, &QToolButton::clicked, barra, std::move(accion));
    fila->addWidget(b);
    return b;
  };
  BotonesNavegador b;
  b.Aleatoria = boton(QStyle::SP_FileDialogContentsView, acciones.pistaAleatoria,
                      acciones.nombreAleatoria, acciones.aleatoria);
  b.Secuencial =
      boton(QStyle::SP_FileDialogListView, QStringLiteral("Búsqueda secuencial de un alumno/a"),
            QStringLiteral("BotonBusquedaSecuencial"), acciones.secuencial);
  b.PorNombre =
      boton(QStyle::SP_FileDialogInfoView, QStringLiteral("Búsqueda de un alumno/a por su nombre"),
            QStringLiteral("BotonBuscarPorNombre"), acciones.porNombre);
  // The order buttons are made only when the caller gives an action for them. Each lambda copies
  // the callback, although ordenar is a reference here, so the buttons do not need acciones to
  // live on.
  if (const auto& ordenar = acciones.ordenar) {
    using Orden = NavegadorAlumnos::Orden;
    b.OrdenTNCG = boton(QStyle::SP_ArrowDown,
                        QStringLiteral("Ordenar los Alumnos por Turno-Nivel-Curso-Grupo"),
                        QStringLiteral("BotonOrdenTNCG"), [ordenar] { ordenar(Orden::Grupo); });
    b.OrdenNombre =
        boton(QStyle::SP_ArrowRight, QStringLiteral("Ordenar los Alumnos por su Nombre"),
              QStringLiteral("BotonOrdenNombre"), [ordenar] { ordenar(Orden::Nombre); });
    b.OrdenClave =
        boton(QStyle::SP_ArrowUp, QStringLiteral("Ordenar los Alumnos por el nº de Expediente"),
              QStringLiteral("BotonOrdenClave"), [ordenar] { ordenar(Orden::Expediente); });
  }
  return b;
}

}  // namespace tav::pupils
