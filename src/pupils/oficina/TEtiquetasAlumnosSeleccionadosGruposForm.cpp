/*
 * Lists pupils with a tick box and prints labels, school book covers or school cards for the
 * ticked ones. The property "Tag" decides which: Tipo reads it, and FormActivate, run at each
 * show, sets the paper, the title and the visible controls from it. Contar fills the list, and the
 * paper boxes limit the start boxes. Printing goes through CrearTabla2, which prepares the data
 * from the ticks and the start position, and then launches the template chosen by Plantilla.
 */
#include "pupils/oficina/TEtiquetasAlumnosSeleccionadosGruposForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <cmath>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

namespace {

// Upper bound of a box that has no paper count to respect; without it QSpinBox would stop at its
// default of 99.
constexpr int kSinLimite = 999;

QSpinBox* numero(QWidget* padre, const char* nombre) {
  auto* s = new QSpinBox(padre);
  s->setObjectName(QLatin1String(nombre));
  s->setRange(0, kSinLimite);
  return s;
}

// The row or column box is kept from 1 to the paper's count; below 1, anything goes.
void limita(QSpinBox* caja, int papel) {
  // setRange also pulls the current value inside the new limits: with the start row at 7, changing
  // the paper from 8 rows to 5 leaves it at 5.
  if (papel >= 1)
    caja->setRange(1, papel);
  else
    caja->setRange(0, kSinLimite);
}

// Draws a line from a to b with a filled head 5 pixels long and 6 wide. d is the step of 5 along
// the line and n its perpendicular: from (0,0) to (0,30) the head has its point at (0,30) and its
// base at (-3,25) and (3,25). The points must differ, as the length is a divisor.
void flecha(QPainter& g, QPointF a, QPointF b) {
  g.drawLine(a, b);
  const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y()) * 5;
  const QPointF n(-d.y(), d.x());
  QPainterPath punta;
  punta.moveTo(b);
  punta.lineTo(b - d + n * 0.6);
  punta.lineTo(b - d - n * 0.6);
  punta.closeSubpath();
  g.fillPath(punta, g.pen().color());
}

}  // namespace

// Draws a sketch of the printing order, not the real sheet: covers show one row of two, everything
// else four rows of two, whatever the paper boxes say. The size follows from cells and gaps: 2 *
// 44 + 3 * 6 = 106 wide, and 4 * 18 + 5 * 6 = 102 high for labels or 72 for covers.
QPixmap OrdenImpresion(bool Portadas) {
  const int filas = Portadas ? 1 : 4, w = 44, h = Portadas ? 60 : 18, gap = 6;
  QPixmap px(2 * w + 3 * gap, filas * h + (filas + 1) * gap);
  px.fill(Qt::white);
  QPainter g(&px);
  g.setRenderHint(QPainter::Antialiasing);
  // Rectangle of row f and column c, both from 0; the label at row 3, column 1 starts at x = 56, y
  // = 78.
  auto caja = [&](int f, int c) { return QRectF(gap + c * (w + gap), gap + f * (h + gap), w, h); };
  g.setPen(QPen(Qt::gray, 1));
  for (int c = 0; c < 2; ++c)
    for (int f = 0; f < filas; ++f) g.drawRect(caja(f, c));
  g.setPen(QPen(QColor(200, 30, 30), 1.6));
  // Covers go from left to right. The others run down the first column, jump from its foot to the
  // head of the second and run down that one.
  if (Portadas) {
    flecha(g, caja(0, 0).center(), caja(0, 1).center());
  } else {
    for (int c = 0; c < 2; ++c)
      flecha(g, caja(0, c).center(), caja(filas - 1, c).center());
    flecha(g, caja(filas - 1, 0).center(), caja(0, 1).center());
  }
  return px;
}

TEtiquetasAlumnosSeleccionadosGruposForm::TEtiquetasAlumnosSeleccionadosGruposForm(
    common::ContextoPrincipal& principal, QWidget* parent)
    : TEtiquetasBase(principal, parent, true) {
  setObjectName(QStringLiteral("EtiquetasAlumnosSeleccionadosGruposForm"));
  ConfiguracionGroup = new QGroupBox(QStringLiteral("Configuración Etiquetas"), this);
  ConfiguracionGroup->setObjectName(QStringLiteral("ConfiguracionGroup"));
  auto* papel = new QGroupBox(QStringLiteral("Papel etiquetas"), ConfiguracionGroup);
  auto* empezar = new QGroupBox(QStringLiteral("Empezar en ..."), ConfiguracionGroup);
  PapelFilasEdit = numero(papel, "PapelFilasEdit");
  PapelColumnasEdit = numero(papel, "PapelColumnasEdit");
  FilaEdit = numero(empezar, "FilaEdit");
  ColumnaEdit = numero(empezar, "ColumnaEdit");
  auto pareja = [](QGroupBox* g, const QString& a, QSpinBox* sa, const QString& b, QSpinBox* sb) {
    auto* l = new QGridLayout(g);
    l->addWidget(new QLabel(a, g), 0, 0);
    l->addWidget(sa, 0, 1);
    l->addWidget(new QLabel(b, g), 1, 0);
    l->addWidget(sb, 1, 1);
  };
  pareja(papel, QStringLiteral("Filas"), PapelFilasEdit, QStringLiteral("Columnas"),
         PapelColumnasEdit);
  pareja(empezar, QStringLiteral("Fila"), FilaEdit, QStringLiteral("Columna"), ColumnaEdit);
  auto texto = [&](const QString& t) {
    auto* l = new QLabel(t, ConfiguracionGroup);
    l->setWordWrap(true);
    return l;
  };
  OrdenImage = new QLabel(ConfiguracionGroup);
  OrdenImage->setObjectName(QStringLiteral("OrdenImage"));
  auto* config = new QGridLayout(ConfiguracionGroup);
  config->addWidget(texto(QStringLiteral(
                        "Si desea aprovechar  el papel de etiquetas indique el tipo de papel que "
                        "va a utilizar y la posición en que debe imprimirse la primera etiqueta")),
                    0, 0, 1, 2);
  config->addWidget(papel, 1, 0);
  config->addWidget(empezar, 1, 1);
  config->addWidget(texto(QStringLiteral("No olvide revisar el formato del Informe si modifica el "
                                         "tipo de papel de etiquetas establecido por defecto")),
                    2, 0, 1, 2);
  config->addWidget(texto(QStringLiteral("Las flechas indican el orden de impresión")), 0, 2);
  config->addWidget(OrdenImage, 1, 2, 2, 1, Qt::AlignCenter);
  // Inserted before the last item the base class left in the layout, which so stays below the
  // group; the row with the close button is added after both.
  Raiz->insertWidget(Raiz->count() - 1, ConfiguracionGroup);

  BitBtn1 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BitBtn1);
  Raiz->addLayout(pie);

  RecuentosDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui::connectGuarded(BotonContar, &QToolButton::clicked, this,
                     &TEtiquetasAlumnosSeleccionadosGruposForm::BotonContarClick);
  ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                     &TEtiquetasAlumnosSeleccionadosGruposForm::BotonImprimirClick);
  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this,
                     &TEtiquetasAlumnosSeleccionadosGruposForm::BitBtn1Click);
  // The signal's value is not used: the handler takes no argument and reads the box, so
  // FormActivate can call it too.
  ui::connectGuarded(PapelFilasEdit, &QSpinBox::valueChanged, this,
                     &TEtiquetasAlumnosSeleccionadosGruposForm::PapelFilasEditChange);
  ui::connectGuarded(PapelColumnasEdit, &QSpinBox::valueChanged, this,
                     &TEtiquetasAlumnosSeleccionadosGruposForm::PapelColumnasEditChange);
  connect(RecuentosDBGrid, &ui::DbGrid::cellDoubleClicked, this,
          [this](int, const QString& campo) {
            // The tick box itself already turned with the first click.
            if (campo.compare(QStringLiteral("COGER"), Qt::CaseInsensitive) == 0) return;
            ui::guarded(this, [this] { RecuentosDBGridDblClick(); });
          });
  resize(720, 640);
  // Last, because ConfiguracionGroup must exist before the MostrarResultado of this class can run,
  // and the overrides are not reachable from the base constructor.
  FormCreate();
}

// Without the property the conversion gives 0, which counts as labels. Whoever opens the form must
// set it before showing it, since FormActivate reads it then.
int TEtiquetasAlumnosSeleccionadosGruposForm::Tipo() const { return property("Tag").toInt(); }

QString TEtiquetasAlumnosSeleccionadosGruposForm::Plantilla() const {
  switch (Tipo()) {
    case 2:
      return QStringLiteral("LibroE.TEA");
    case 3:
      return QStringLiteral("CarnetE.TEA");
    default:
      return QStringLiteral("EtqGrupS.TEA");
  }
}

// Only COGER is left editable; the pupil's data are there to recognise the row.
QList<ui::GridColumn> TEtiquetasAlumnosSeleccionadosGruposForm::Columnas() const {
  return {{.field = QStringLiteral("AAN"), .title = QStringLiteral("Nombre"), .width = 40,
           .readOnly = true},
          {.field = QStringLiteral("NIVEL"), .title = QStringLiteral("Nivel"), .readOnly = true},
          {.field = QStringLiteral("CURSO"), .title = QStringLiteral("Cur."), .readOnly = true},
          {.field = QStringLiteral("GRUPO"), .title = QStringLiteral("Gr."), .readOnly = true},
          {.field = QStringLiteral("COGER"),
           .title = QStringLiteral("Ok."),
           .editor = ui::GridColumn::Editor::CheckBox}};
}

// Each show event passes here, so showing the form again puts the paper and the start position
// back to their defaults.
void TEtiquetasAlumnosSeleccionadosGruposForm::showEvent(QShowEvent* e) {
  TEtiquetasBase::showEvent(e);
  ui::guarded(this, [this] { FormActivate(); });
}

void TEtiquetasAlumnosSeleccionadosGruposForm::FormActivate() {
  const int tipo = Tipo();
  const bool direcciones = tipo != 2 && tipo != 3;
  struct Papel {
    int filas, columnas;
  };
  // Default sheets as rows and columns: 1 by 2 for covers, 5 by 2 for cards, 8 by 2 for labels.
  const Papel papel = tipo == 2 ? Papel{1, 2} : tipo == 3 ? Papel{5, 2} : Papel{8, 2};
  if (tipo == 2) setWindowTitle(QStringLiteral("Libros Escolares. Portada"));
  if (tipo == 3) setWindowTitle(QStringLiteral("Carnet Escolar"));
  ui::showControls({DirigidaLabel, DirigidaBox, DomicilioLabel, DomicilioBox}, direcciones);
  OrdenImage->setPixmap(OrdenImpresion(tipo == 2));
  PapelFilasEdit->setValue(papel.filas);
  PapelColumnasEdit->setValue(papel.columnas);
  // Called directly because setValue emits no signal when the value stays the same; the limits of
  // the start boxes must be in place before they are set to 1.
  PapelFilasEditChange();
  PapelColumnasEditChange();
  FilaEdit->setValue(1);
  ColumnaEdit->setValue(1);
  // The address choices are hidden for covers and cards, so they go back to their first entry and
  // no earlier choice stays behind unseen. The window is then made lower and centred again.
  if (!direcciones) {
    DirigidaBox->setCurrentIndex(0);
    DomicilioBox->setCurrentIndex(0);
    resize(width(), 516);
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
      move(s->availableGeometry().center() - rect().center());
  }
}

void TEtiquetasAlumnosSeleccionadosGruposForm::PapelFilasEditChange() {
  limita(FilaEdit, PapelFilasEdit->value());
}

void TEtiquetasAlumnosSeleccionadosGruposForm::PapelColumnasEditChange() {
  limita(ColumnaEdit, PapelColumnasEdit->value());
}

void TEtiquetasAlumnosSeleccionadosGruposForm::MostrarResultado(bool hay) {
  TEtiquetasBase::MostrarResultado(hay);
  // The paper settings make sense only with pupils to print, so they appear and vanish with the
  // list.
  ConfiguracionGroup->setVisible(hay);
}

void TEtiquetasAlumnosSeleccionadosGruposForm::RecuentosDBGridDblClick() {
  // With no open table or no row there is nothing to turn, and edit would have no record to work
  // on.
  if (!Tabla->isActive() || Tabla->isEmpty()) return;
  data::Field* coger = Tabla->field(QStringLiteral("COGER"));
  Tabla->edit();
  coger->setValue(!coger->asBoolean());
  // Posted at once, so the tick is already stored when the list is printed.
  Tabla->post();
}

void TEtiquetasAlumnosSeleccionadosGruposForm::BotonContarClick() { Contar(); }

int TEtiquetasAlumnosSeleccionadosGruposForm::CrearTabla2() {
  // Any edit still open is saved first, so that the last tick counts in the selection prepared
  // next.
  GuardarEdicion();
  return PreparaEtiquetasSeleccionadas(
      Principal, EtiquetasEnBlanco(PapelFilasEdit->value(), PapelColumnasEdit->value(),
                                   FilaEdit->value(), ColumnaEdit->value()));
}

void TEtiquetasAlumnosSeleccionadosGruposForm::BotonImprimirClick() {
  // Zero means that no pupil is ticked: the user is told and no report is launched.
  if (CrearTabla2() == 0) {
    ui::showMessage(this, QStringLiteral("No hay alumnos seleccionados"));
    return;
  }
  Principal.Servicios().LanzarInforme(Plantilla());
}

}  // namespace tav::pupils
