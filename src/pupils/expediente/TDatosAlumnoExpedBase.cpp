/*
 * Shows and edits the complementary record data of one pupil at a time, with the pages, captions
 * and print buttons taken from description tables chosen by variant and stage. The pupil dataset
 * drives the rest: each scroll of it runs CambioDeAlumno, which works out the stage and has
 * Disponer build or reuse the matching pages, while the linked datasets follow as details. Two tab
 * widgets share the window, record and history, and VistaHistorial_ tells the buttons and the
 * printing which one is in view. Edits stay in the datasets until BotonGuardarClick posts them.
 * Printing first fills a temporary table and then launches a template.
 */
#include "pupils/expediente/TDatosAlumnoExpedBase.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "common/Ficha.h"
#include "data/TableDataset.h"
#include "pupils/ficha/FichaAlumno.h"
#include "pupils/expediente/PaginaNotasAno.h"
#include "pupils/Pupils.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/DbImage.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;
using Tipo = ElementoPagina::Tipo;
using Orden = NavegadorAlumnos::Orden;

namespace {

// Field names in the page descriptions that start with this prefix belong to the pupil table
// instead of the table the page edits.
const QString kPrefijoAlumno = QStringLiteral("ALUMNOS.");
const QString kNotas = QStringLiteral("Notas");

// The minimum width is the text width plus 4 pixels, capped at 300: a caption measuring 120 gets
// 124, one measuring 500 gets 300 and wraps.
QLabel* rotulo(const QString& texto, QWidget* parent, bool negrita = false) {
  auto* l = new QLabel(texto, parent);
  l->setWordWrap(true);
  // A caption beside its fields keeps the width of its text, up to a third of the page.
  l->setMinimumWidth(qMin(l->fontMetrics().horizontalAdvance(texto) + 4, 300));
  if (negrita) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

// A check box with its caption beside it, wrapped.
QHBoxLayout* conRotulo(QWidget* caja, const QString& texto, QWidget* parent) {
  auto* h = new QHBoxLayout;
  h->addWidget(caja, 0, Qt::AlignTop);
  auto* l = new QLabel(texto, parent);
  l->setWordWrap(true);
  // The buddy lets a shortcut letter marked in the caption reach the box, since the box itself
  // carries no text.
  l->setBuddy(caja);
  h->addWidget(l, 1);
  return h;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TDatosAlumnoExpedBase::TDatosAlumnoExpedBase(common::ContextoPrincipal& principal,
                                             VarianteExpediente variante, QWidget* parent)
    : QDialog(parent), Principal(principal), Variante_(variante) {
  // The object name is the class name of the variant without its first character.
  setObjectName(Definicion().clase.mid(1));
  setWindowTitle(QStringLiteral("Datos Complementarios del Expediente del Alumno/a"));
  // The tables come before any widget, because the bar, the header and the pages bind to these
  // datasets as they are created.
  AbrirTablas();

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  for (int i = 0; i < Definicion().paginas; ++i) {
    // Each tab holds a stack with one page per stage, so moving between pupils of different stages
    // swaps the page and leaves the tab in place. Pilas_[i] and tab i must keep the same index;
    // Disponer relies on it.
    auto* pila = new QStackedWidget(PageControl1);
    Pilas_ << pila;
    // The generic variant writes "Página 1", "Página 2"; the regional ones "Página3" as well.
    PageControl1->addTab(pila, i < 2 ? QStringLiteral("Página %1").arg(i + 1)
                                     : QStringLiteral("Página%1").arg(i + 1));
  }
  // The grades of any year of the pupil.
  PaginaNotas = new PaginaNotasAno(Principal, VarianteLibro(int(Variante_)), QString(), PageControl1);
  PaginaNotas->setObjectName(QStringLiteral("PaginaNotas"));
  // Added after the described pages so that it does not shift their indexes. It is not a stack,
  // which is why PaginaEn yields null for it.
  PageControl1->addTab(PaginaNotas, kNotas);
  // Connected once the tabs are in place: inserting the first tab already emits currentChanged,
  // and PageControl1Change would then touch buttons that do not exist yet.
  connect(PageControl1, &QTabWidget::currentChanged, this,
          [this] { ui::guarded(this, [this] { PageControl1Change(); }); });

  PaginasHistorial = new QTabWidget(this);
  PaginasHistorial->setObjectName(QStringLiteral("PaginasHistorial"));
  for (int i = 0; i < 2; ++i) {
    auto* pila = new QStackedWidget(PaginasHistorial);
    PilasHistorial_ << pila;
    PaginasHistorial->addTab(pila, QStringLiteral("H. Página %1").arg(i + 1));
  }
  PaginasHistorial->hide();

  auto boton = [this](const QString& texto, const char* nombre, auto accion) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QLatin1String(nombre));
    // In a dialog, Enter inside a field would otherwise press an auto-default button, and one of
    // these deletes data.
    b->setAutoDefault(false);
    ui::connectGuarded(b, &QPushButton::clicked, this, accion);
    return b;
  };
  BotonGuardar = boton(QStringLiteral("&Guardar"), "BotonGuardar",
                       [this] { BotonGuardarClick(); });
  BotonCancelar = boton(QStringLiteral("&Cancelar"), "BotonCancelar",
                        &TDatosAlumnoExpedBase::BotonCancelarClick);
  BotonCerrar =
      boton(QStringLiteral("&Salir"), "BotonCerrar", &TDatosAlumnoExpedBase::BotonCerrarClick);
  BotonBorrarExped = boton(QStringLiteral("Borrar Datos Exped."), "BorraRegExped",
                           &TDatosAlumnoExpedBase::BorraRegExped);
  ui::setWritesData(BotonBorrarExped);
  auto* pie = new QHBoxLayout;
  // These three buttons exist only in variants with history, so code that touches them must run
  // only for those variants. The form starts in the record view, hence the two hidden ones.
  if (Definicion().historial) {
    BitBtnHistorial = boton(QStringLiteral("Historial Académico"), "BitBtnHistorial",
                            &TDatosAlumnoExpedBase::BitBtnHistorialClick);
    BitBtnExped = boton(QStringLiteral("Expediente Académico"), "BitBtnExped",
                        &TDatosAlumnoExpedBase::BitBtnExpedClick);
    BotonBorrarHistorial = boton(QStringLiteral("Borrar Datos Historial"), "BotonBorrarHistorial",
                                 &TDatosAlumnoExpedBase::BotonBorrarHistorialClick);
    ui::setWritesData(BotonBorrarHistorial);
    BitBtnExped->hide();
    BotonBorrarHistorial->hide();
    for (QPushButton* b : {BitBtnHistorial, BitBtnExped, BotonBorrarHistorial}) pie->addWidget(b);
  }
  pie->addStretch();
  for (QPushButton* b : {BotonBorrarExped, BotonGuardar, BotonCancelar, BotonCerrar})
    pie->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(CrearBarra());
  // CrearCabecera also creates PanelFoto and FotosDBImage, which AjustarFoto uses without
  // checking, so it has to run before the first CambioDeAlumno.
  layout->addWidget(CrearCabecera());
  layout->addWidget(PageControl1, 1);
  layout->addWidget(PaginasHistorial, 1);
  layout->addLayout(pie);
  resize(980, 720);

  connect(wwAlumnosTable, &TableDataset::scrolled, this,
          [this] { ui::guarded(this, [this] { CambioDeAlumno(); }); });
  // The photograph table may be null, in which case there is nothing to follow.
  if (wwFotosTable) connect(wwFotosTable, &TableDataset::scrolled, this, [this] { AjustarFoto(); });
  ui::onActivate(this, [this] { AjustarFoto(); });
  // The tables were opened before the signal was connected, so the first pupil has to be laid out
  // by hand.
  CambioDeAlumno();
}

// The pupil number in the shared context is emptied when the form goes away, so whatever reads it
// next finds none selected.
TDatosAlumnoExpedBase::~TDatosAlumnoExpedBase() { Principal.ExpedActual.clear(); }

// Opens the datasets and ties them to the pupil table, so that one move of the pupil row brings
// the photograph, the record and the history of the same EXPED.
void TDatosAlumnoExpedBase::AbrirTablas() {
  const common::TablasFicha tablas(Principal, this);
  // The pupils are only shown here: their row is the pupil record's to change.
  wwAlumnosTable = tablas.abre(data::kTavDatos, "ALUMNOS", "AAN", true);
  wwBajasTable = tablas.abre(data::kTavDatos, "BAJAS", "", true);
  AluExpedTable = tablas.abre(data::kTavDatos, "ALUEXPED", "EXPED", false);
  // The photograph is only shown: with its folder in the way (which the start said) the record
  // works without it.
  wwFotosTable = tablas.abreFotos("FOTOS", "EXPED", true);
  common::TablasFicha::enlaza(wwAlumnosTable, QStringLiteral("EXPED"),
                              {wwFotosTable, AluExpedTable});
  if (Definicion().historial) {
    const QStringList exped{QStringLiteral("EXPED")};
    AluExpedHaTable = tablas.abre(data::kTavDatos, "ALUEXPED_HA", "EXPED_H", false);
    // The history table calls its key EXPED_H, so the link names both sides: EXPED of the pupil
    // against EXPED_H of the history.
    AluExpedHaTable->setMaster(wwAlumnosTable, exped, {QStringLiteral("EXPED_H")});
  }
  // The navigator works on the same pupil dataset as the form, so it must be created after that
  // dataset is open.
  Navegador_ = std::make_unique<NavegadorAlumnos>(Principal, *wwAlumnosTable, this);
}

QWidget* TDatosAlumnoExpedBase::CrearBarra() {
  auto* barra = new QWidget(this);
  auto* l = new QHBoxLayout(barra);
  l->setContentsMargins(0, 0, 0, 0);
  CreaBotonesNavegador(barra, l,
                       {QStringLiteral("BotonBuscarAlumno"),
                        QStringLiteral("Búsqueda aleatoria de un alumno/a"),
                        [this] { BotonBuscarAlumnoClick(); },
                        [this] { BotonBusquedaSecuencialClick(); },
                        [this] { BotonBuscarPorNombreClick(); },
                        [this](Orden o) { Navegador_->Ordenar(o); }});
  l->addSpacing(8);
  wwDBNavigator1 = new ui::DbNavigator(barra);
  wwDBNavigator1->setObjectName(QStringLiteral("wwDBNavigator1"));
  wwDBNavigator1->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                             ui::NavButton::Last);
  wwDBNavigator1->setDataset(wwAlumnosTable);
  l->addWidget(wwDBNavigator1);
  l->addSpacing(8);
  // One name per print button, taken as nombres[n - 1]. A variant with more than three pages would
  // read past the end, so a fourth page needs a fourth name.
  const char* nombres[] = {"BotonImprimirCaratulaExpediente", "BotonImprimirFichaAlumno",
                           "BotonImprimirFicha3alumno"};
  for (int n = 1; n <= Definicion().paginas; ++n) {
    auto* b = ui::speedButton(barra, QStyle::SP_FileIcon,
                              BotonPaginaExpediente(Variante_, n).texto,
                              QLatin1String(nombres[n - 1]));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setText(BotonPaginaExpediente(Variante_, n).texto);
    // The page number is captured by value because the loop variable is gone by the time of the
    // click.
    ui::connectGuarded(b, &QToolButton::clicked, this, [this, n] { ImprimirFichaAlumno(n); });
    // Kept in page order: Disponer shows the first so many of them according to the stage.
    BotonesImprimir << b;
    l->addWidget(b);
  }
  l->addStretch();
  return barra;
}

QWidget* TDatosAlumnoExpedBase::CrearCabecera() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("PanelAlumno"));
  panel->setFrameShape(QFrame::StyledPanel);
  auto* g = new QGridLayout(panel);
  g->setContentsMargins(6, 4, 6, 4);
  g->setVerticalSpacing(3);
  struct Dato {
    const char* titulo;
    const char* campo;
    int ancho;
  };
  // Adds one row of read-only boxes bound to the pupil table. The suffix in their object names
  // keeps them apart from the editors of the pages, which carry the plain field name that Editor
  // looks for.
  auto fila = [&](int r, std::initializer_list<Dato> datos) {
    auto* h = new QHBoxLayout;
    for (const Dato& d : datos) {
      h->addWidget(new QLabel(QString::fromUtf8(d.titulo), panel));
      auto* e = new ui::DbEdit(panel);
      e->setObjectName(QLatin1String(d.campo) + QStringLiteral("Cabecera"));
      e->setField(wwAlumnosTable, QLatin1String(d.campo));
      e->setReadOnly(true);
      // The listed width is the maximum and the smaller of it and 8 characters is the minimum:
      // APELLIDO1 may shrink from 24 to 8, while ANO, listed as 5, stays at 5.
      e->setMaximumWidth(ui::widthForChars(e, d.ancho, 12));
      // A crowded row squeezes the short boxes first: a year or a level must still show whole.
      e->setMinimumWidth(ui::widthForChars(e, std::min(d.ancho, 8), 12));
      h->addWidget(e);
    }
    h->addStretch();
    g->addLayout(h, r, 0);
  };
  fila(0, {{"Apellido 1º", "APELLIDO1", 24}, {"Apellido 2º", "APELLIDO2", 24},
           {"Nombre", "NOMBRE", 20}, {"Tto.", "TTO", 6}});
  fila(1, {{"nº Expediente", "EXPED", 7}, {"Matrícula", "OFLIB", 10}, {"Año", "ANO", 5},
           {"Turno", "TURNO", 2}, {"Nivel", "NIVEL", 6}, {"Curso", "CURSO", 4},
           {"Grupo", "GRUPO", 3}, {"DNI", "DNI", 11}, {"Nº Identificación", "ALFA5", 20}});
  auto* h = new QHBoxLayout;
  // Each item pairs the text shown with the code stored in the field, so "Nocturno" stands for N
  // and "-" for an empty value.
  auto combo = [&](const char* titulo, const char* campo, const ui::ChoiceList& items) {
    h->addWidget(new QLabel(QString::fromUtf8(titulo), panel));
    auto* c = new ui::DbComboBox(panel);
    c->setObjectName(QLatin1String(campo) + QStringLiteral("Cabecera"));
    c->setItems(items);
    c->setField(wwAlumnosTable, QLatin1String(campo));
    h->addWidget(c);
  };
  combo("Régimen", "REGIMEN",
        {{"-", ""}, {"Diurno", "D"}, {"Nocturno", "N"}, {"A distancia", "A"}});
  combo("Tipo Doc.", "TIPODOC",
        {{"DNI", "1"}, {"PAS", "2"}, {"TRC", "3"}, {"PRT", "4"}, {"NIE", "5"}});
  h->addWidget(new QLabel(QStringLiteral("Baja"), panel));
  auto* baja = new ui::DbLookupCombo(panel);
  baja->setObjectName(QStringLiteral("BAJACabecera"));
  // Matches the code in BAJA against TIPO of the table of leaving reasons and shows its
  // description.
  baja->setLookup(wwBajasTable, QStringLiteral("TIPO"), QStringLiteral("DESCRIPCIO"));
  baja->setField(wwAlumnosTable, QStringLiteral("BAJA"));
  h->addWidget(baja);
  h->addStretch();
  g->addLayout(h, 2, 0);

  const CajaFotoAlumno caja =
      CreaCajaFotoAlumno(panel, wwFotosTable, Principal.MostrarFotos && wwFotosTable);
  PanelFoto = caja.panel;
  FotosDBImage = caja.foto;
  // The photograph takes a second column beside the three rows of data; the first column gets all
  // the spare width.
  g->addWidget(PanelFoto, 0, 1, 3, 1);
  g->setColumnStretch(0, 1);
  return panel;
}

// One page of captions and fields, as the tables describe it.
QWidget* TDatosAlumnoExpedBase::CrearPagina(const Pagina& pagina, TableDataset* tabla) {
  // Created without a parent: the stack that receives the page in Disponer or DisponerHistorial
  // becomes its owner.
  auto* area = new QScrollArea;
  area->setWidgetResizable(true);
  auto* hoja = new QWidget(area);
  auto* v = new QVBoxLayout(hoja);
  // Makes one field editor. "ALUMNOS.NOMBRE" is bound to NOMBRE of the pupil table and is
  // read-only, while a plain name is bound to the table of the page and can be edited. The object
  // name keeps the text as described, prefix included, and Editor must be asked for it in that
  // form.
  auto editor = [&](const QString& campo, QWidget* padre) -> QWidget* {
    auto* e = new ui::DbEdit(padre);
    e->setObjectName(campo);
    if (campo.startsWith(kPrefijoAlumno)) {
      e->setField(wwAlumnosTable, campo.mid(kPrefijoAlumno.size()));
      e->setReadOnly(true);
    } else {
      e->setField(tabla, campo);
    }
    return e;
  };
  // Print buttons are collected here and placed in one row at the foot of the page, wherever the
  // description lists them.
  auto* botones = new QHBoxLayout;
  for (const ElementoPagina& el : pagina) {
    switch (el.tipo) {
      case Tipo::Titulo:
        v->addWidget(rotulo(el.texto, hoja, true));
        break;
      case Tipo::Linea: {
        auto* h = new QHBoxLayout;
        h->addWidget(rotulo(el.texto, hoja), 0);
        for (const QString& c : el.campos) h->addWidget(editor(c, hoja), 1);
        v->addLayout(h);
        break;
      }
      case Tipo::Memo: {
        v->addWidget(rotulo(el.texto, hoja));
        auto* m = new ui::DbMemo(hoja);
        // value(0) gives an empty name when the description has no field, where an index would
        // fail.
        m->setObjectName(el.campos.value(0));
        m->setField(tabla, el.campos.value(0));
        m->setFixedHeight(56);
        v->addWidget(m);
        break;
      }
      case Tipo::Marca: {
        // The box and its caption apart: a long caption wraps instead of widening the page.
        auto* c = new ui::DbCheckBox(QString(), hoja);
        c->setObjectName(el.campos.value(0));
        c->setField(tabla, el.campos.value(0));
        v->addLayout(conRotulo(c, el.texto, hoja));
        break;
      }
      case Tipo::Rejilla: {
        auto* caja = new QGroupBox(el.texto, hoja);
        auto* g = new QGridLayout(caja);
        g->setVerticalSpacing(2);
        // Titles take row 0 and field r goes to row r + 1. Columns may differ in length; the
        // shorter ones leave empty cells below.
        for (int col = 0; col < el.columnas.size(); ++col) {
          const auto& columna = el.columnas[col];
          g->addWidget(rotulo(columna.titulo, caja), 0, col);
          for (int r = 0; r < columna.campos.size(); ++r)
            g->addWidget(editor(columna.campos[r], caja), r + 1, col);
        }
        v->addWidget(caja);
        break;
      }
      case Tipo::Coletilla: {
        auto* c = new QCheckBox(hoja);
        c->setObjectName(QStringLiteral("CheckBox") + el.valor);
        c->setProperty("valor", el.valor);
        // The signal is clicked and not toggled: it comes only from the user, so the setChecked
        // calls in DisponerHistorial and ColetillaClick do not write to the table.
        connect(c, &QCheckBox::clicked, this, [this, valor = el.valor](bool marcada) {
          ui::guarded(this, [&] { ColetillaClick(valor, marcada); });
        });
        // Collects the boxes of every page built so far, whatever its stage, and so the loops over
        // this list also update pages that are not in view.
        Coletillas_ << c;
        v->addLayout(conRotulo(c, el.texto, hoja));
        break;
      }
      case Tipo::Imprimir: {
        auto* b = new QPushButton(el.texto, hoja);
        b->setObjectName(el.valor);
        b->setAutoDefault(false);
        // Without a field in the description the template depends on the level of the pupil, and
        // is worked out at the click and not here, because the page is reused for other pupils.
        const bool porNivel = el.campos.isEmpty();
        const QString plantilla = el.campos.value(0);
        ui::connectGuarded(b, &QPushButton::clicked, this,
                           [this, plantilla, porNivel] { ImprimirHistorial(plantilla, porNivel); });
        botones->addWidget(b);
        break;
      }
    }
  }
  botones->addStretch();
  v->addLayout(botones);
  v->addStretch();
  area->setWidget(hoja);
  return area;
}

// ---------------------------------------------------------------------------------------------
// Layout

void TDatosAlumnoExpedBase::LeerCodigos() {
  // Fills one code per study, in the order of the enumeration, so that Codigos_ can be indexed by
  // Estudio. Each keeps its first five characters and then loses the blanks: "ESO  LOGSE" would
  // become "ESO".
  const common::DocIni ini(Principal.PathDatos);
  Codigos_.clear();
  for (int i = 0; i < common::kNumEstudios; ++i)
    Codigos_ << ini.estudios(common::Estudio(i), common::LectorEstudios::LibroEscolaridad)
                    .left(5)
                    .trimmed();
}

// Brings the whole form to the current row of the pupil table. The codes must be read before the
// stage is worked out, since EtapaDe compares the level with those of ESO and Primaria, and the
// stage must be known before Disponer picks the pages.
void TDatosAlumnoExpedBase::CambioDeAlumno() {
  PaginaNotas->MuestraAlumno(wwAlumnosTable->field(QStringLiteral("EXPED"))->asString().trimmed());
  LeerCodigos();
  Etapa_ = EtapaDe(Variante_, wwAlumnosTable->field(QStringLiteral("NIVEL"))->asString(),
                   Codigos_.value(int(common::Estudio::ESO)),
                   Codigos_.value(int(common::Estudio::Primaria)));
  Disponer();
  AjustarFoto();
}

void TDatosAlumnoExpedBase::Disponer() {
  for (int i = 0; i < Pilas_.size(); ++i) {
    const Pagina& pagina = PaginaExpediente(Variante_, Etapa_, i + 1);
    // Pages are built the first time a stage needs them and then kept. The key joins the view, the
    // tab and the stage, so "E|1|2" is the second record tab for stage number 2. Later pupils of
    // that stage reuse the widgets, which are bound to the dataset and not to a pupil.
    const QString clave = QStringLiteral("E|%1|%2").arg(i).arg(int(Etapa_));
    if (!pagina.isEmpty() && !Construidas_.contains(clave)) {
      QWidget* w = CrearPagina(pagina, AluExpedTable);
      Construidas_.insert(clave, w);
      Pilas_[i]->addWidget(w);
    }
    // A stage without this page has no entry: the stack keeps the page it had and the tab is
    // hidden below.
    if (QWidget* w = Construidas_.value(clave)) Pilas_[i]->setCurrentWidget(w);
    PageControl1->setTabVisible(i, !pagina.isEmpty());
    PageControl1->setTabEnabled(i, !pagina.isEmpty());
  }
  for (int n = 0; n < BotonesImprimir.size(); ++n)
    BotonesImprimir[n]->setVisible(n < Definicion().botonesImpresion[int(Etapa_)]);
  // The tab in view may not exist for the stage of the new pupil; the first one is shown instead.
  if (!PageControl1->isTabVisible(PageControl1->currentIndex())) PageControl1->setCurrentIndex(0);
  if (Definicion().historial) DisponerHistorial();
  MostrarBotones();
}

// Does for the history what Disponer does for the record, and also sets the ticks from the stored
// value. It runs as well on entering the history view and after deleting its data, when the stage
// has not changed.
void TDatosAlumnoExpedBase::DisponerHistorial() {
  for (int i = 0; i < PilasHistorial_.size(); ++i) {
    const Pagina& pagina = PaginaHistorial(Variante_, Etapa_, i + 1);
    const QString clave = QStringLiteral("H|%1|%2").arg(i).arg(int(Etapa_));
    if (!pagina.isEmpty() && !Construidas_.contains(clave)) {
      QWidget* w = CrearPagina(pagina, AluExpedHaTable);
      Construidas_.insert(clave, w);
      PilasHistorial_[i]->addWidget(w);
    }
    QWidget* w = Construidas_.value(clave);
    if (!w) {  // the Cantabria ESO layout has an empty second page: shown empty
      // The blank page is created once per tab and shared by the stages that have nothing to show
      // there.
      w = Construidas_.value(QStringLiteral("H|%1|vacia").arg(i));
      if (!w) {
        w = new QWidget;
        Construidas_.insert(QStringLiteral("H|%1|vacia").arg(i), w);
        PilasHistorial_[i]->addWidget(w);
      }
    }
    PilasHistorial_[i]->setCurrentWidget(w);
    // A Madrid pupil of a stage without history has no history pages at all.
    const bool usada = !PaginaHistorial(Variante_, Etapa_, 1).isEmpty();
    // Both tabs follow the first page: if it has content both are shown, even when the second is
    // blank, and otherwise both are hidden.
    PaginasHistorial->setTabVisible(i, usada);
    PaginasHistorial->setTabEnabled(i, usada);
  }
  // OTRO2 holds the value of a single box, so the comparison ticks the boxes with that value and
  // clears the others. An empty field clears each box whose value is not empty.
  const QString otro2 = AluExpedHaTable->field(QStringLiteral("OTRO2"))->asString().trimmed();
  for (QCheckBox* c : std::as_const(Coletillas_))
    c->setChecked(c->property("valor").toString() == otro2);
}

// In the history view saving is always offered and deleting the record is not. In the record view
// both depend on the tab, and the grades tab shows neither.
void TDatosAlumnoExpedBase::MostrarBotones() {
  const bool enNotas = PageControl1->currentWidget() == PaginaNotas;
  if (VistaHistorial_) {
    BotonGuardar->setVisible(true);
    BotonBorrarExped->setVisible(false);
    return;
  }
  BotonGuardar->setVisible(!enNotas);
  BotonBorrarExped->setVisible(!enNotas);
}

void TDatosAlumnoExpedBase::PageControl1Change() {
  MostrarBotones();
  if (PageControl1->currentWidget() == PaginaNotas) PaginaNotas->EntrarEnPestana();
}

void TDatosAlumnoExpedBase::AjustarFoto() {
  // Hidden first, so that the early return leaves no earlier picture on screen when photographs
  // are off or their table is not available.
  FotosDBImage->hide();
  if (!Principal.MostrarFotos || !wwFotosTable) return;
  AjustarFotoAlumno(PanelFoto, FotosDBImage);
}

QWidget* TDatosAlumnoExpedBase::PaginaEn(QTabWidget* tabs, int tab) const {
  auto* pila = qobject_cast<QStackedWidget*>(tabs->widget(tab));
  return pila ? pila->currentWidget() : nullptr;
}
QWidget* TDatosAlumnoExpedBase::PaginaMostrada(int tab) const {
  // A hidden tab may still hold the page of an earlier pupil's stage in its stack; answering null
  // keeps that page out of reach.
  return PageControl1->isTabVisible(tab) ? PaginaEn(PageControl1, tab) : nullptr;
}
QWidget* TDatosAlumnoExpedBase::PaginaHistorialMostrada(int tab) const {
  return PaginasHistorial->isTabVisible(tab) ? PaginaEn(PaginasHistorial, tab) : nullptr;
}

// Finds the editor of a field by object name among the pages of the current stage. The record
// pages come first, so a field present in both sets gives the record one. The history pages are
// searched even while the record view is showing. Null when no page has the field.
QWidget* TDatosAlumnoExpedBase::Editor(const QString& campo) const {
  QList<QWidget*> paginas;
  for (int i = 0; i < Pilas_.size(); ++i) paginas << PaginaMostrada(i);
  for (int i = 0; i < PilasHistorial_.size(); ++i) paginas << PaginaHistorialMostrada(i);
  for (QWidget* p : paginas)
    if (p)
      if (auto* w = p->findChild<QWidget*>(campo)) return w;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Saving and deleting

bool TDatosAlumnoExpedBase::BotonGuardarClick() {
  QList<TableDataset*> tablas = {wwAlumnosTable, AluExpedTable};
  if (AluExpedHaTable) tablas << AluExpedHaTable;
  // Two passes: what is typed in the editors of every table must be accepted before any table is
  // posted. If the history is refused, the record is not posted either and the form stays as it
  // was.
  for (TableDataset* t : tablas)
    if (!ui::commitEdits(t)) return false;
  for (TableDataset* t : tablas) {
    if (!t->isEditing()) continue;
    // The history row receives its key from the current pupil before posting, so a row just
    // created belongs to him.
    if (t == AluExpedHaTable)
      t->field(QStringLiteral("EXPED_H"))
          ->setValue(wwAlumnosTable->field(QStringLiteral("EXPED"))->asString());
    t->post();
  }
  // Also true when nothing was being edited, which lets BotonCerrarClick close an untouched form.
  return true;
}

void TDatosAlumnoExpedBase::BotonCancelarClick() {
  // The history keeps what was typed: only "&Guardar" or a move decides about it.
  for (TableDataset* t : {wwAlumnosTable, wwFotosTable, AluExpedTable})
    if (t && t->isEditing()) t->cancel();
}

void TDatosAlumnoExpedBase::BotonCerrarClick() {
  if (BotonGuardarClick()) accept();  // a refusal keeps the form open, the error shown
}

void TDatosAlumnoExpedBase::BorraRegExped() {
  if (!ui::confirm(this, QStringLiteral("¿Está seguro que desea borrar los Datos del Expediente?"),
                   {}, ui::Button::No))
    return;
  // Pending typing is dropped before the removal, and a pupil without a stored row skips the
  // removal. The question has No as its default answer.
  if (AluExpedTable->isEditing()) AluExpedTable->cancel();
  if (!AluExpedTable->isEmpty()) AluExpedTable->remove();
}

void TDatosAlumnoExpedBase::BotonBorrarHistorialClick() {
  if (!ui::confirm(this, QStringLiteral("¿Está seguro que desea borrar los Datos del Historial?"),
                   {}, ui::Button::No))
    return;
  if (AluExpedHaTable->isEditing()) AluExpedHaTable->cancel();
  if (!AluExpedHaTable->isEmpty()) AluExpedHaTable->remove();
  // The row that held OTRO2 is gone or has changed, so the ticks are set again.
  DisponerHistorial();
}

// ---------------------------------------------------------------------------------------------
// History view

void TDatosAlumnoExpedBase::BitBtnHistorialClick() {
  // Set before the closing MostrarBotones, which reads it to choose the buttons.
  VistaHistorial_ = true;
  PageControl1->hide();
  PaginasHistorial->show();
  BitBtnHistorial->hide();
  BotonBorrarExped->hide();
  BitBtnExped->show();
  BotonBorrarHistorial->show();
  DisponerHistorial();
  MostrarBotones();
}

void TDatosAlumnoExpedBase::BitBtnExpedClick() {
  VistaHistorial_ = false;
  PaginasHistorial->hide();
  PageControl1->show();
  BitBtnExped->hide();
  BotonBorrarHistorial->hide();
  BitBtnHistorial->show();
  // BotonBorrarExped was hidden on entering the history and is not shown directly here: this call
  // brings it back, unless the grades tab is the current one.
  MostrarBotones();
}

void TDatosAlumnoExpedBase::ColetillaClick(const QString& valor, bool marcada) {
  if (!marcada) return;  // unticking stores nothing
  if (!AluExpedHaTable->isEditing()) AluExpedHaTable->edit();  // a pupil without a row gets one
  // The value goes into the row being edited and reaches the table only when that row is posted.
  AluExpedHaTable->field(QStringLiteral("OTRO2"))->setValue(valor);
  // Makes the boxes exclusive: with A stored, ticking B writes B and clears A. Boxes that share
  // the value, on pages of other stages, keep their state.
  for (QCheckBox* c : std::as_const(Coletillas_))
    if (c->property("valor").toString() != valor) c->setChecked(false);
}

// ---------------------------------------------------------------------------------------------
// Searches and printing

void TDatosAlumnoExpedBase::BotonBuscarAlumnoClick() { Navegador_->BusquedaAleatoria(); }
void TDatosAlumnoExpedBase::BotonBusquedaSecuencialClick() { Navegador_->BusquedaSecuencial(); }
void TDatosAlumnoExpedBase::BotonBuscarPorNombreClick() { Navegador_->BuscarPorNombre(); }

void TDatosAlumnoExpedBase::ImprimirFichaAlumno(int pagina) {
  PaginaImpresa_ = pagina;
  // The template prints from the temporary table, so it is filled from the current pupil before
  // the report is launched.
  LlenarTempAlumExpediente(Principal, *wwAlumnosTable, Definicion().identificacion);
  if (VistaHistorial_) return;  // the history pages print through their own buttons
  // The template depends on the variant, the page and the stage of the pupil; an empty name means
  // there is nothing to print and no report is launched.
  const QString plantilla = BotonPaginaExpediente(Variante_, pagina).Plantilla(Etapa_);
  if (!plantilla.isEmpty()) Principal.Servicios().LanzarInforme(plantilla);
}

void TDatosAlumnoExpedBase::ImprimirHistorial(const QString& plantilla, bool finalPorNivel) {
  VistaHistorial_ = true;
  LlenarTempAlumExpediente(Principal, *wwAlumnosTable, Definicion().identificacion);
  // A button with a fixed template uses the one passed in. The others look it up from the level of
  // the current pupil and from Codigos_, as left by the last CambioDeAlumno.
  const QString nombre =
      finalPorNivel ? PlantillaFinalHistorial(
                          wwAlumnosTable->field(QStringLiteral("NIVEL"))->asString(), Codigos_)
                    : plantilla;
  if (!nombre.isEmpty()) Principal.Servicios().LanzarInforme(nombre);
}

}  // namespace tav::pupils
