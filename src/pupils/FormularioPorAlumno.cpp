// The base of the per-pupil forms: the pupils, the bar, the pupil panel and the hand-over.
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/Ficha.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/DbImage.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::pupils {

using data::TableDataset;

// Opens the pupils' table read-only and ties the photographs to it by EXPED, then builds on
// request a bar and a panel whose widgets are bound to that table, so moving its row is what
// changes the pupil shown. Row moves arrive through the table's scrolled signal and go on to
// AlumnoMovido, except while Buscar runs a search and Buscando_ holds them back. CrearBarraAlumno
// and CrearPanelAlumno come before MostrarSinAlumno, LineaPanel and AjustarFoto, which use the
// widgets those two make. ExpedEntregado_ is taken at construction, so a later change of
// ExpedActual does not alter it.
FormularioPorAlumno::FormularioPorAlumno(common::ContextoPrincipal& principal, QWidget* parent,
                                         const QString& tagAlumnos)
    : QDialog(parent), Principal(principal), ExpedEntregado_(principal.ExpedActual.trimmed()) {
  wwAlumnosTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                        QStringLiteral("ALUMNOS"), tagAlumnos, {.readOnly = true});
  // The photograph is only shown: with its folder in the way (which the start said) the forms
  // work without it.
  wwFotosTable = common::TablasFicha(Principal, this).abreFotos("FOTOS", "EXPED", true);
  // The table is null when the photographs could not be opened, so later uses test it too. The
  // signal can also come before CrearPanelAlumno has made the panel, hence the test of PanelFoto.
  if (wwFotosTable) {
    common::TablasFicha::enlaza(wwAlumnosTable, QStringLiteral("EXPED"), {wwFotosTable});
    connect(wwFotosTable, &TableDataset::scrolled, this, [this] {
      if (PanelFoto) AjustarFotoAlumno(PanelFoto, FotosDBImage);
    });
  }
  Navegador_ = std::make_unique<NavegadorAlumnos>(Principal, *wwAlumnosTable, this);

  // Buscando_ is read at each signal, not when connecting, so the rows a search passes through do
  // not each refresh the form.
  connect(wwAlumnosTable, &TableDataset::scrolled, this, [this] {
    if (!Buscando_) ui::guarded(this, [this] { AlumnoMovido(); });
  });
  ui::onActivate(this, [this] { FormActivate(); });
}

FormularioPorAlumno::~FormularioPorAlumno() = default;

// An empty table gives an empty string, so callers need not test for a current row first.
QString FormularioPorAlumno::Alumno(const char* campo) const {
  return wwAlumnosTable->isEmpty() ? QString() : data::text(*wwAlumnosTable, campo);
}

// With the three fields A, B and C the result is "A B, C"; an empty table gives an empty string
// rather than bare separators.
QString FormularioPorAlumno::NombreAlumno() const {
  if (wwAlumnosTable->isEmpty()) return {};
  return Alumno("APELLIDO1") + QLatin1Char(' ') + Alumno("APELLIDO2") + QStringLiteral(", ") +
         Alumno("NOMBRE");
}

// The third figure of each field is a width whose unit depends on `medida`: characters for two of
// its values, pixels for the other, so the figures and the measure must be changed together.
DisenoPanelAlumno DisenoPanelAlumno::Notas(Medida medida) {
  return {.datos = {{"EXPED", "nº Expediente", 7},
                    {"DNI", "DNI", 11},
                    {"TURNO", "Turno", 2},
                    {"NIVEL", "Nivel", 6},
                    {"CURSO", "Curso", 4},
                    {"GRUPO", "Grupo", 3},
                    {"OPCION", "Opción", 2}},
          .medida = medida,
          .margenes = {9, 9, 9, 9},
          .fichaDeDatos = true};
}

QWidget* FormularioPorAlumno::CrearBarraAlumno(const DisenoBarraAlumno& diseno) {
  auto* barra = new QWidget(this);
  barra->setObjectName(QStringLiteral("Barra"));
  auto* fila = new QHBoxLayout(barra);
  fila->setContentsMargins(0, 0, 0, 0);
  AccionesBusqueda acciones{diseno.nombreAleatoria, diseno.pistaAleatoria,
                            [this] { BotonBuscarClick(); },
                            [this] { BotonBusquedaSecuencialClick(); },
                            [this] { BotonBuscarPorNombreClick(); },
                            {}};
  // Left empty otherwise, so that a bar without order buttons passes no order action.
  if (diseno.ordenes)
    acciones.ordenar = [this](NavegadorAlumnos::Orden o) { Navegador_->Ordenar(o); };
  const BotonesNavegador b = CreaBotonesNavegador(barra, fila, acciones);
  BotonBuscar = b.Aleatoria;
  BotonBusquedaSecuencial = b.Secuencial;
  BotonBuscarPorNombre = b.PorNombre;
  BotonOrdenTNCG = b.OrdenTNCG;
  BotonOrdenNombre = b.OrdenNombre;
  BotonOrdenClave = b.OrdenClave;
  // The gap goes on both sides of the navigator: a separation of 8 gives 8 pixels before it and 8
  // after, or a single gap when there is no navigator.
  if (diseno.separacion) fila->addSpacing(diseno.separacion);
  if (diseno.botones) {
    wwDBNavigator1 = new ui::DbNavigator(barra);
    wwDBNavigator1->setObjectName(QStringLiteral("wwDBNavigator1"));
    wwDBNavigator1->setButtons(ui::NavButtons::fromInt(diseno.botones));
    if (diseno.pagina) wwDBNavigator1->setPageSize(diseno.pagina);
    wwDBNavigator1->setDataset(wwAlumnosTable);
    fila->addWidget(wwDBNavigator1);
    if (diseno.separacion) fila->addSpacing(diseno.separacion);
  }
  // Whatever the form adds here lands between the navigator and the notice that no pupil is
  // chosen.
  if (diseno.extra) diseno.extra(barra, fila);
  SinAlumnoLabel = new QLabel(QStringLiteral("Ningún alumno/a elegido"), barra);
  SinAlumnoLabel->setObjectName(QStringLiteral("SinAlumnoLabel"));
  SinAlumnoLabel->hide();
  fila->addWidget(SinAlumnoLabel);
  fila->addStretch();
  BotonCerrar = ui::speedButton(barra, QStyle::SP_DialogCloseButton,
                                QStringLiteral("Volver al Menú Principal"),
                                QStringLiteral("BotonCerrar"));
  fila->addWidget(BotonCerrar);
  if (diseno.cerrar)
    connect(BotonCerrar, &QToolButton::clicked, this, diseno.cerrar);
  else
    connect(BotonCerrar, &QToolButton::clicked, this, &QDialog::reject);
  return barra;
}

QFrame* FormularioPorAlumno::CrearPanelAlumno(const DisenoPanelAlumno& diseno) {
  PanelAlumno = new QFrame(this);
  PanelAlumno->setObjectName(QStringLiteral("PanelAlumno"));
  if (diseno.marco) PanelAlumno->setFrameShape(QFrame::StyledPanel);
  NombreLabel = new QLabel(PanelAlumno);
  NombreLabel->setObjectName(QStringLiteral("NombreLabel"));
  QFont negrita = NombreLabel->font();
  negrita.setBold(true);
  negrita.setPointSizeF(negrita.pointSizeF() * diseno.escalaNombre);
  NombreLabel->setFont(negrita);

  auto* datos = new QHBoxLayout;
  for (const DisenoPanelAlumno::Dato& d : diseno.datos) {
    auto* e = new ui::DbEdit(PanelAlumno);
    e->setObjectName(QStringLiteral("Edit") + QLatin1String(d.campo));
    e->setField(wwAlumnosTable, QLatin1String(d.campo));
    e->setReadOnly(true);
    if (!diseno.fichaDeDatos) e->setFocusPolicy(Qt::NoFocus);
    // The first two measures set a maximum, so the field may still shrink in a narrow window;
    // pixels fix the width. With an average character of 6 pixels, a CaracteresMedios width of 11
    // allows 11 * 6 + 16 = 82 pixels.
    switch (diseno.medida) {
      case DisenoPanelAlumno::Medida::Caracteres:
        e->setMaximumWidth(ui::widthForChars(e, d.ancho, 16));
        break;
      case DisenoPanelAlumno::Medida::CaracteresMedios:
        e->setMaximumWidth(e->fontMetrics().averageCharWidth() * d.ancho + 16);
        break;
      case DisenoPanelAlumno::Medida::Pixeles:
        e->setFixedWidth(d.ancho);
        break;
    }
    // The captions are UTF-8 because some have accents ("Opción"), while the field names are plain
    // ASCII.
    datos->addWidget(new QLabel(QString::fromUtf8(d.etiqueta), PanelAlumno));
    datos->addWidget(e);
  }
  auto* repite = new ui::DbCheckBox(QStringLiteral("Repite"), PanelAlumno);
  repite->setField(wwAlumnosTable, QStringLiteral("REPITE"));
  repite->setObjectName(QStringLiteral("RepiteCheck"));
  auto* agota = new ui::DbCheckBox(QStringLiteral("Agota Conv."), PanelAlumno);
  agota->setField(wwAlumnosTable, QStringLiteral("AGOTACONV"));
  agota->setObjectName(QStringLiteral("AgotaConvCheck"));
  RepiteCheck = repite;
  AgotaConvCheck = agota;
  // Both ways stop the user changing the box: disabling also greys it, while the other keeps its
  // normal look and ignores mouse and keyboard.
  for (QCheckBox* c : {RepiteCheck, AgotaConvCheck}) {
    if (diseno.fichaDeDatos) {
      c->setEnabled(false);
    } else {
      c->setAttribute(Qt::WA_TransparentForMouseEvents);
      c->setFocusPolicy(Qt::NoFocus);
    }
    datos->addWidget(c);
  }
  datos->addStretch();

  const CajaFotoAlumno caja =
      CreaCajaFotoAlumno(PanelAlumno, wwFotosTable, Principal.MostrarFotos && wwFotosTable);
  PanelFoto = caja.panel;
  FotosDBImage = caja.foto;

  // The photograph spans rows 0 to 2 of the second column, leaving row 2 of the first free for
  // LineaPanel.
  if (diseno.repartirAlto) {
    RejillaPanel_ = new QGridLayout(PanelAlumno);
    RejillaPanel_->setContentsMargins(diseno.margenes);
    RejillaPanel_->addWidget(NombreLabel, 0, 0);
    RejillaPanel_->addLayout(datos, 1, 0);
    RejillaPanel_->addWidget(PanelFoto, 0, 1, 3, 1);
    RejillaPanel_->setColumnStretch(0, 1);
    return PanelAlumno;
  }
  LineasPanel_ = new QVBoxLayout;
  LineasPanel_->addWidget(NombreLabel);
  LineasPanel_->addLayout(datos);
  // This stretch must stay the last item, since LineaPanel inserts just before it.
  LineasPanel_->addStretch();
  auto* l = new QHBoxLayout(PanelAlumno);
  l->setContentsMargins(diseno.margenes);
  l->addLayout(LineasPanel_, 1);
  l->addWidget(PanelFoto);
  return PanelAlumno;
}

void FormularioPorAlumno::LineaPanel(QWidget* linea) {
  if (RejillaPanel_) {  // under the name and the data, the first line in the photo's last row
    // Takes the first free row from 2 on, so lines stack in the order they are added: 2, then 3,
    // and so on.
    int fila = 2;
    while (RejillaPanel_->itemAtPosition(fila, 0)) ++fila;
    RejillaPanel_->addWidget(linea, fila, 0);
  } else {
    // With name, data and stretch the count is 3, so the first line goes in at index 2 and pushes
    // the stretch down.
    LineasPanel_->insertWidget(LineasPanel_->count() - 1, linea);
  }
}

// Runs a search with AlumnoMovido held back and returns its result. The flag is cleared on an
// exception too, or later row moves would go unnoticed. Calls must not be nested, as the inner one
// would clear the flag while the outer still searches.
bool FormularioPorAlumno::Buscar(const std::function<bool()>& busqueda) {
  Buscando_ = true;
  bool resultado = false;
  try {
    resultado = busqueda();
  } catch (...) {
    Buscando_ = false;
    throw;
  }
  Buscando_ = false;
  if (resultado && SinAlumnoLabel) SinAlumnoLabel->hide();
  return resultado;
}

// Locks the form on its current pupil. Each button is tested because the bar makes some only on
// request, such as the navigator.
void FormularioPorAlumno::FijarAlumno(bool tambienOrdenes) {
  for (QWidget* w : {static_cast<QWidget*>(BotonBuscar),
                     static_cast<QWidget*>(BotonBusquedaSecuencial),
                     static_cast<QWidget*>(BotonBuscarPorNombre),
                     static_cast<QWidget*>(wwDBNavigator1)})
    if (w) w->setEnabled(false);
  if (tambienOrdenes)
    for (QToolButton* b : {BotonOrdenTNCG, BotonOrdenNombre, BotonOrdenClave})
      if (b) b->setEnabled(false);
}

// Falls back to the pupil handed over when the search by name gives none; false means that neither
// gave one.
bool FormularioPorAlumno::BuscarPorNombreAlAbrir() {
  if (Buscar([this] { return Navegador_->BuscarPorNombre(); })) return true;
  return AlumnoDelContexto();
}

bool FormularioPorAlumno::AlumnoDelContexto() {
  const bool hallado = Buscar([this] { return Navegador_->IrAlAlumnoEntregado(); });
  MostrarSinAlumno(!hallado);
  return hallado;
}

// Hides the panel when there is no pupil but does not show it again when there is one: that is
// left to the caller.
void FormularioPorAlumno::MostrarSinAlumno(bool si) {
  SinAlumnoLabel->setVisible(si);
  if (si) PanelAlumno->hide();
}

void FormularioPorAlumno::AjustarFoto() {
  const bool conFoto = Principal.MostrarFotos && wwFotosTable;
  PanelFoto->setVisible(conFoto);
  if (conFoto) AjustarFotoAlumno(PanelFoto, FotosDBImage);
}

}  // namespace tav::pupils
