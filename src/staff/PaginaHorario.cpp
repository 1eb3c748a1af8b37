/*
 * Shows one teacher's week as a grid of coloured panels over the CLASPROF rows and edits those
 * rows. The nth visible row in CLAVEDH order fills the nth panel, going down the hours of one day
 * before passing to the next, so Tamano_, the row order and Seleccion_ have to agree. A change of
 * teacher goes through CambiarTablaProfClases, which narrows the dataset and redraws; cell edits
 * post to the current row and redraw. Adding, inserting or removing an hour goes through
 * OperacionHora, which closes CLASPROF, runs the operation on the folder and then rebuilds the
 * grid.
 */
#include "staff/PaginaHorario.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

namespace {

// Pixel size of one panel; AjustaGrid multiplies it by the days and hours to size the whole grid,
// and the hour labels take the same height.
constexpr int kAnchoPanel = 113;
constexpr int kAltoPanel = 32;

// Indexed from 0 for Monday by the constructor's loop up to kMaxDias, so that limit must not
// exceed these seven names.
const QStringList kNombresDias = {QStringLiteral("Lunes"),     QStringLiteral("Martes"),
                                  QStringLiteral("Miercoles"), QStringLiteral("Jueves"),
                                  QStringLiteral("Viernes"),   QStringLiteral("Sábado"),
                                  QStringLiteral("Domingo")};

// The texts a panel shows, besides its colour: SESIONES only when it is greater than 0.
QString textoSesionesCalc(double s) {
  // Fifteen significant digits hide binary rounding noise and drop trailing zeros: 1.5 gives "1,5"
  // and 2.0 gives "2". Zero and negative values leave the label blank.
  if (s <= 0) return {};
  QString t = QString::number(s, 'g', 15);
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  return t;
}

}  // namespace

// One cell of the grid: level and course on the first line, subject and sessions on the second,
// groups on the third; red for a teaching period, blue for a complementary one, silver otherwise.
class PanelHorario : public QFrame {
 public:
  // `indice` is at once the position in Paneles_ and the row in the filtered dataset, which is
  // what a click passes back. The page is kept in its own pointer because AjustaGrid later moves
  // the panel under the grid widget, so the parent is no longer the page.
  PanelHorario(PaginaHorario* pagina, int indice)
      : QFrame(pagina), pagina_(pagina), indice_(indice) {
    setFixedSize(kAnchoPanel, kAltoPanel);
    setFrameShape(QFrame::Box);
    // Without this a child widget does not paint its own Window colour, and the colour set in
    // Muestra would not show.
    setAutoFillBackground(true);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(2, 0, 2, 0);
    g->setSpacing(0);
    // The label members have no initial value; this loop creates them, so it must run before the
    // alignments and the layout below use them.
    for (QLabel** l : {&Nivel, &Curso, &Asignatura, &Sesiones, &Grupos}) {
      *l = new QLabel(this);
      QFont f = (*l)->font();
      // Three lines of 9 pixels have to fit in a panel 32 pixels high, frame included.
      f.setPixelSize(9);
      (*l)->setFont(f);
    }
    Curso->setAlignment(Qt::AlignRight);
    Sesiones->setAlignment(Qt::AlignRight);
    g->addWidget(Nivel, 0, 0);
    g->addWidget(Curso, 0, 1);
    g->addWidget(Asignatura, 1, 0);
    g->addWidget(Sesiones, 1, 1);
    g->addWidget(Grupos, 2, 0, 1, 2);
  }

  // Redraws the panel from a copy of the row and keeps no link to the dataset, so a change to the
  // row appears only after Redibuja. A default cell blanks the texts.
  void Muestra(const CeldaHorario& c, bool seleccionado) {
    Nivel->setText(c.NIVEL);
    Curso->setText(c.CURSO);
    Asignatura->setText(c.ASIGNATURA);
    Sesiones->setText(textoSesionesCalc(c.SESIONES));
    Grupos->setText(c.GRUPOS);
    Tipo = c.TIPO;
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorDe(c.TIPO));
    // White text is for the red and blue backgrounds; black is for silver. The labels inherit this
    // colour from the panel's palette.
    p.setColor(QPalette::WindowText, c.TIPO == QLatin1String("L") || c.TIPO == QLatin1String("C")
                                         ? Qt::white
                                         : Qt::black);
    setPalette(p);
    // The selected cell is marked by the thicker box alone, since the background already tells the
    // type.
    setLineWidth(seleccionado ? 3 : 1);
  }

  // The comparison is exact: a lower-case "l" or an empty type falls through to silver.
  static QColor ColorDe(const QString& tipo) {
    if (tipo == QLatin1String("L")) return Qt::red;
    if (tipo == QLatin1String("C")) return Qt::blue;
    return QColor(0xC0, 0xC0, 0xC0);  // silver
  }

  QLabel *Nivel, *Curso, *Asignatura, *Sesiones, *Grupos;
  QString Tipo;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    pagina_->SeleccionaPanel(indice_);
    QFrame::mousePressEvent(e);
  }
  // Qt delivers the second press of a double click here instead of to mousePressEvent, so the row
  // is selected again before the dialog opens on the current row. The call is guarded by hand
  // because it does not come through connectGuarded.
  void mouseDoubleClickEvent(QMouseEvent*) override {
    pagina_->SeleccionaPanel(indice_);
    ui::guarded(pagina_, [this] { pagina_->EditarSesionClick(); });
  }

 private:
  PaginaHorario* pagina_;
  int indice_;
};

// The order matters: CLASPROF must be open and the day and hour labels must exist before
// AjustaGrid, which uses both, and the panels must exist before CambiarTablaProfClases draws into
// them.
PaginaHorario::PaginaHorario(common::ContextoPrincipal& principal, data::TableDataset& profesor,
                             QWidget* parent)
    : QWidget(parent), Principal(principal), Profesor_(profesor) {
  setObjectName(QStringLiteral("PaginaHorario"));
  AbreClases(false);
  Asignaturas_ =
      data::TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, QStringLiteral("ASIGNOM"),
                                 QStringLiteral("COD"), {.readOnly = true});
  Asignaturas_->ensureCalculatedField(QStringLiteral("MUESTRA"), dbf::FieldType::Character, 110);
  // MUESTRA joins code and name for the drop-down list of the cell dialog; the lookup there is
  // keyed on COD, so this text is for display. The two look-ups below follow the same pattern.
  Asignaturas_->onCalcFields = [](data::TableDataset& t) {
    t.field(QStringLiteral("MUESTRA"))
        ->setValue(t.field(QStringLiteral("COD"))->asString() + QStringLiteral(" - ") +
                   t.field(QStringLiteral("ASIGNATURA"))->asString());
  };
  Niveles_ = data::TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                        QStringLiteral("NIVELES"), {}, {.readOnly = true});
  Niveles_->ensureCalculatedField(QStringLiteral("MUESTRA"), dbf::FieldType::Character, 70);
  Niveles_->onCalcFields = [](data::TableDataset& t) {
    t.field(QStringLiteral("MUESTRA"))
        ->setValue(t.field(QStringLiteral("NIVELES"))->asString() + QStringLiteral(" - ") +
                   t.field(QStringLiteral("DESCRIPCIO"))->asString());
  };
  GrHoras_ = data::TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                        QStringLiteral("GR_HORAS"), QStringLiteral("GRUPO"),
                                        {.readOnly = true});
  GrHoras_->ensureCalculatedField(QStringLiteral("MUESTRA"), dbf::FieldType::Character, 60);
  GrHoras_->onCalcFields = [](data::TableDataset& t) {
    t.field(QStringLiteral("MUESTRA"))
        ->setValue(t.field(QStringLiteral("GRUPO"))->asString() + QStringLiteral(" - ") +
                   t.field(QStringLiteral("DESCRIPCIO"))->asString());
  };

  auto* principalL = new QHBoxLayout(this);
  // The grid with its day and hour labels.
  auto* rejilla = new QWidget(this);
  Rejilla_ = new QGridLayout(rejilla);
  Rejilla_->setSpacing(0);
  Rejilla_->setContentsMargins(0, 0, 0, 0);
  // Labels are created once for the largest week and AjustaGrid shows or hides them. Row 0 and
  // column 0 of the layout belong to the labels, hence the + 1 in the positions of labels and
  // panels.
  for (int d = 0; d < kMaxDias; ++d) {
    auto* l = new QLabel(kNombresDias[d], rejilla);
    l->setAlignment(Qt::AlignCenter);
    Rejilla_->addWidget(l, 0, d + 1);
    EtiquetasDias_ << l;
  }
  for (int h = 0; h < kMaxHoras; ++h) {
    auto* l = new QLabel(QString::number(h + 1), rejilla);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Same height as a panel, so that the hour numbers stay level with their rows.
    l->setFixedHeight(kAltoPanel);
    Rejilla_->addWidget(l, h + 1, 0);
    EtiquetasHoras_ << l;
  }
  DBCtrlGridHorario = rejilla;
  principalL->addWidget(rejilla, 0, Qt::AlignTop | Qt::AlignLeft);

  // The buttons.
  auto* botones = new QVBoxLayout;
  auto* titulo = new QLabel(QStringLiteral("Aplicar a todos los horarios"), this);
  botones->addWidget(titulo);
  BHoraMas = new QPushButton(QStringLiteral("&Añadir hora "), this);
  BInsertaHora = new QPushButton(QStringLiteral("&Insertar hora "), this);
  BHoraMenos = new QPushButton(QStringLiteral("&Eliminar hora "), this);
  BEditarSesion = new QPushButton(QStringLiteral("&Editar Sesión"), this);
  BCortarSesion = new QPushButton(QStringLiteral("&Cortar Sesión"), this);
  BCopiarSesion = new QPushButton(QStringLiteral("&Copiar Sesión"), this);
  BPegarSesion = new QPushButton(QStringLiteral("&Pegar Sesión"), this);
  for (QPushButton* b : {BHoraMas, BInsertaHora, BHoraMenos}) botones->addWidget(b);
  botones->addSpacing(16);
  for (QPushButton* b : {BEditarSesion, BCortarSesion, BCopiarSesion, BPegarSesion})
    botones->addWidget(b);
  botones->addStretch();
  principalL->addLayout(botones);
  principalL->addStretch();

  // The handlers can throw, for instance when OperacionHora rethrows, and Qt does not support
  // exceptions passing through its signal delivery; hence the guarded connections.
  ui::connectGuarded(BHoraMas, &QPushButton::clicked, this, &PaginaHorario::BHoraMasClick);
  ui::connectGuarded(BInsertaHora, &QPushButton::clicked, this, &PaginaHorario::BInsertaHoraClick);
  ui::connectGuarded(BHoraMenos, &QPushButton::clicked, this, &PaginaHorario::BHoraMenosClick);
  ui::connectGuarded(BEditarSesion, &QPushButton::clicked, this, &PaginaHorario::EditarSesionClick);
  ui::connectGuarded(BCortarSesion, &QPushButton::clicked, this,
                     &PaginaHorario::BCortarSesionClick);
  ui::connectGuarded(BCopiarSesion, &QPushButton::clicked, this,
                     &PaginaHorario::BCopiarSesionClick);
  ui::connectGuarded(BPegarSesion, &QPushButton::clicked, this, &PaginaHorario::BPegarSesionClick);

  // Sizing from the timetables; nothing to paste until the first copy.
  Tamano_ = DimensionesIniciales(Carpeta());
  AjustaGrid();
  BPegarSesion->setEnabled(false);
  CambiarTablaProfClases();
}

PaginaHorario::~PaginaHorario() = default;

// The hour operations and the substitute's copy receive this folder instead of the open dataset.
QString PaginaHorario::Carpeta() const { return Principal.Bases.folderFor(data::kTavDatos); }

// The code without its padding blanks, or an empty text when there is no teacher. An empty table
// that is being edited still counts, because its first teacher is then being typed. The length of
// this code also tells DiaHoraDeClave where the code ends in a CLAVEDH key.
QString PaginaHorario::ClaveActual() const {
  if (!Profesor_.isActive() || (Profesor_.isEmpty() && !Profesor_.isEditing())) return {};
  return core::trimRight(Profesor_.field(QStringLiteral("CLAVE"))->asString());
}

// The first call creates the dataset; later calls close and reopen the same object, because the
// read-only mode is set while it is closed. Range and filter are left to the caller, which follows
// with CambiarTablaProfClases.
void PaginaHorario::AbreClases(bool soloLectura) {
  if (TablaClasesProf_) {
    TablaClasesProf_->close();
  } else {
    TablaClasesProf_ = new data::TableDataset(&Principal.Bases, this);
    TablaClasesProf_->setDatabaseName(data::kTavDatos);
    TablaClasesProf_->setTableName(QStringLiteral("CLASPROF"));
  }
  TablaClasesProf_->setReadOnly(soloLectura);
  TablaClasesProf_->setTagName(QStringLiteral("CLAVEDH"));
  TablaClasesProf_->open();
}

// Fits labels, panels and grid size to Tamano_. It must run again whenever the number of days or
// hours changes, and before the redraw that fills the panels.
void PaginaHorario::AjustaGrid() {
  TablaClasesProf_->setTagName(QStringLiteral("CLAVEDH"));
  for (int d = 0; d < kMaxDias; ++d) EtiquetasDias_[d]->setVisible(Tamano_.Dias >= d + 1);
  for (int h = 0; h < kMaxHoras; ++h) EtiquetasHoras_[h]->setVisible(Tamano_.Horas >= h + 1);
  const int n = std::min(Tamano_.Dias, kMaxDias) * std::min(Tamano_.Horas, kMaxHoras);
  // Panels are added but not deleted: when the grid shrinks, the surplus ones are hidden below and
  // serve again if it grows.
  while (Paneles_.size() < n) {
    auto* p = new PanelHorario(this, int(Paneles_.size()));
    Paneles_ << p;
  }
  for (int i = 0; i < Paneles_.size(); ++i) {
    PanelHorario* p = Paneles_[i];
    // Each panel is taken out and placed anew because its cell depends on the hours per day. Index
    // 6 is the first hour of Tuesday with 6 hours, but the seventh hour of Monday with 7.
    Rejilla_->removeWidget(p);
    if (i < n && Tamano_.Horas > 0) {
      p->setParent(DBCtrlGridHorario);
      // Days are columns and hours are rows. With 6 hours, index 8 goes to row 8 % 6 + 1 = 3 and
      // column 8 / 6 + 1 = 2, the third hour of Tuesday; Panel does the inverse sum.
      Rejilla_->addWidget(p, i % Tamano_.Horas + 1, i / Tamano_.Horas + 1);
      // Changing the parent of a widget hides it in Qt, so it has to be shown explicitly.
      p->show();
    } else {
      p->hide();
    }
  }
  // The additions leave room for the labels and the edges: 5 days of 6 hours give 113 * 5 + 28 =
  // 593 by 32 * 6 + 30 = 222 pixels.
  DBCtrlGridHorario->setFixedSize(kAnchoPanel * Tamano_.Dias + 4 + 24,
                                  kAltoPanel * Tamano_.Horas + 10 + 20);
}

// Puts range, filter, selection and drawing back in step with the current teacher. Call it after
// anything that reopens CLASPROF or drops its range. The selection returns to the first cell,
// whatever it was before.
void PaginaHorario::CambiarTablaProfClases() {
  if (!TablaClasesProf_->isActive()) return;
  const QString c = ClaveActual();
  TablaClasesProf_->setTagName(QStringLiteral("CLAVEDH"));
  // The key is the code followed by four characters for day and hour; blanks sort before digits
  // and 9999 is the highest numeric ending. For code 12 the range ends at 129999, and keys
  // beginning with 123 fall inside it too, which is why the filter follows.
  TablaClasesProf_->setRange(c + QStringLiteral("    "), c + QStringLiteral("9999"));
  // The range on the bare code would also take in a teacher whose code is this one followed by
  // a digit: only this teacher's rows are shown.
  TablaClasesProf_->setFilterCallback([c](data::TableDataset& t) {
    // The code is captured by value because the callback outlives this call. The stored one is
    // trimmed as ClaveActual trims its own, or padding would make equal codes differ.
    return core::trimRight(t.field(QStringLiteral("CLAVE"))->asString()) == c;
  });
  TablaClasesProf_->first();
  // Row 0 matches the first() just done; -1 means there is no row, so no panel is drawn as
  // selected.
  Seleccion_ = TablaClasesProf_->isEmpty() ? -1 : 0;
  Redibuja();
}

// Rows are matched to panels by position and not by their key, so a timetable lacking a row in the
// middle would show the later cells one place early. The drawing relies on one row per day and
// hour.
void PaginaHorario::Redibuja() {
  const int n = std::min<int>(
      int(Paneles_.size()), std::min(Tamano_.Dias, kMaxDias) * std::min(Tamano_.Horas, kMaxHoras));
  int i = 0;
  auto& t = *TablaClasesProf_;
  if (t.isActive())
    t.forEachRow([&] {
      // Returning false ends the walk, so rows beyond the last panel are not drawn.
      if (i >= n) return false;
      CeldaHorario c;
      c.NIVEL = data::text(t, "NIVEL");
      c.CURSO = data::text(t, "CURSO");
      c.ASIGNATURA = data::text(t, "ASIGNATURA");
      c.SESIONES = t.field(QStringLiteral("SESIONES"))->asFloat();
      c.GRUPOS = data::text(t, "GRUPOS");
      c.TIPO = data::text(t, "TIPO");
      Paneles_[i]->Muestra(c, i == Seleccion_);
      ++i;
      return true;
    });
  // Panels left without a row are blanked; otherwise they would keep the texts of the previous
  // teacher.
  for (; i < n; ++i) Paneles_[i]->Muestra({}, false);
}

QWidget* PaginaHorario::Panel(int dia, int hora) const {
  if (dia < 1 || hora < 1 || dia > Tamano_.Dias || hora > Tamano_.Horas) return nullptr;
  // Day and hour count from 1: with 6 hours, day 2 and hour 3 give 1 * 6 + 3 - 1 = 8.
  const int i = (dia - 1) * Tamano_.Horas + hora - 1;
  return i < Paneles_.size() ? Paneles_[i] : nullptr;
}

void PaginaHorario::SeleccionaPanel(int indice) {
  // A click on a blank panel beyond the last row changes nothing. recordCount counts the rows the
  // page shows, so it is comparable with a panel index.
  if (indice < 0 || indice >= TablaClasesProf_->recordCount()) return;
  TablaClasesProf_->moveToRow(indice);
  // The current row and Seleccion_ move together: the handlers act on the row, while Redibuja
  // marks the index.
  Seleccion_ = indice;
  Redibuja();
}

// Without a row the result is a default DiaHora; the hour handlers give up when its hour is below
// 1.
DiaHora PaginaHorario::CeldaActual() const {
  if (!TablaClasesProf_->isActive() || TablaClasesProf_->isEmpty()) return {};
  return DiaHoraDeClave(TablaClasesProf_->field(QStringLiteral("CLAVEDH"))->asString(),
                        int(ClaveActual().size()));
}

// Reads the keys by row number without moving the current row, so a search that finds nothing
// leaves the selection as it was.
bool PaginaHorario::SeleccionaCelda(int dia, int hora) {
  if (!TablaClasesProf_->isActive()) return false;
  for (int i = 0; i < TablaClasesProf_->recordCount(); ++i) {
    const QVariant k =
        TablaClasesProf_->valueAt(i, TablaClasesProf_->field(QStringLiteral("CLAVEDH"))->index());
    const DiaHora dh = DiaHoraDeClave(k.toString(), int(ClaveActual().size()));
    if (dh.Dia == dia && dh.Hora == hora) {
      SeleccionaPanel(i);
      return true;
    }
  }
  return false;
}

void PaginaHorario::CreaHorarioVacio() {
  const QString c = ClaveActual();
  if (c.isEmpty() || !TablaClasesProf_->isActive()) return;
  // Only a teacher who is stored: not one being typed, nor one just deleted that the record
  // still shows while it moves on.
  if (Profesor_.findSavedRow({QStringLiteral("CLAVE")}, {c}) == 0) return;
  // The range and filter of the page are lifted while the rows are created, and
  // CambiarTablaProfClases sets both again.
  TablaClasesProf_->cancelRange();
  TablaClasesProf_->clearFilter();
  // The qualifier is required: the unqualified name would find this member function instead of the
  // namespace's.
  staff::CreaHorarioVacio(*TablaClasesProf_, c, Tamano_);
  CambiarTablaProfClases();
}

// Does nothing unless a row is being edited, so it can be called freely before closing or
// reopening CLASPROF.
void PaginaHorario::Guardar() {
  if (TablaClasesProf_->isActive() && TablaClasesProf_->isEditing()) TablaClasesProf_->post();
}

void PaginaHorario::SoloLectura(bool soloLectura) {
  SoloLectura_ = soloLectura;
  // Edit and copy stay enabled in read-only mode, since a cell may still be looked at or copied;
  // the dialog disables its accept button instead. Paste also needs an earlier copy.
  for (QPushButton* b : {BHoraMas, BInsertaHora, BHoraMenos, BCortarSesion, BPegarSesion})
    b->setEnabled(!soloLectura && (b != BPegarSesion || PuedePegar_));
  // The pending edit must be posted before AbreClases closes the dataset to change its mode.
  Guardar();
  AbreClases(soloLectura);
  CambiarTablaProfClases();
}

// The codes of the teachers that the record's dataset shows at this moment, which may be fewer
// than the table holds if it is filtered.
QStringList PaginaHorario::ProfesoresVisibles() const {
  QStringList out;
  if (!Profesor_.isActive()) return out;
  Profesor_.forEachRow([&] {
    out << core::trimRight(Profesor_.field(QStringLiteral("CLAVE"))->asString());
    return true;
  });
  return out;
}

// Common frame of the three hour operations. The edit is posted first because the table is about
// to be closed, and the grid is hidden so that it is not seen while out of step. Nothing in
// `operacion` may use TablaClasesProf_, which is closed while it runs.
void PaginaHorario::OperacionHora(const std::function<void()>& operacion) {
  Guardar();
  DBCtrlGridHorario->hide();
  {
    ui::HourglassCursor reloj;
    // The operation replaces CLASPROF whole, which nobody may hold open meanwhile.
    TablaClasesProf_->close();
    try {
      operacion();
    } catch (...) {
      // Nothing was changed: the grid comes back as it was.
      AbreClases(SoloLectura_);
      CambiarTablaProfClases();
      DBCtrlGridHorario->show();
      // Passed on after the page is usable again, so the caller's remaining code, such as the
      // overflow message, does not run.
      throw;
    }
    AbreClases(SoloLectura_);
    // The number of hours may have changed, so the panels are laid out again before the rows are
    // drawn into them. After a failure this step is not needed.
    AjustaGrid();
    CambiarTablaProfClases();
  }
  DBCtrlGridHorario->show();
}

void PaginaHorario::BHoraMasClick() {
  if (!ui::confirm(this,
                   QStringLiteral("¿Está seguro de que quiere añadir una hora vacía en todos los "
                                  "horarios?"),
                   QStringLiteral("Advertencia")))
    return;
  OperacionHora([&] { AnadeHora(Carpeta(), ClaveActual(), ProfesoresVisibles(), Tamano_); });
}

void PaginaHorario::BInsertaHoraClick() {
  if (!ui::confirm(this,
                   QStringLiteral("¿Está seguro de que quiere insertar una hora vacía en la hora "
                                  "actual de todos los horarios?"),
                   QStringLiteral("Advertencia")))
    return;
  // Read before OperacionHora, which closes CLASPROF; inside the operation CeldaActual would find
  // no open table and return no hour.
  const int hora = CeldaActual().Hora;
  if (hora < 1) return;
  ResultadoHora r = ResultadoHora::Hecho;
  OperacionHora(
      [&] { r = InsertaHora(Carpeta(), ClaveActual(), ProfesoresVisibles(), hora, Tamano_); });
  // On overflow the operation reports it through its result instead of throwing, so the message
  // appears after the grid is back on screen.
  if (r == ResultadoHora::Desborde)
    ui::information(this, QStringLiteral("Algún horario pasaría de la hora %1: no se ha insertado "
                                         "ninguna hora.")
                              .arg(kMaxHoras));
}

void PaginaHorario::BHoraMenosClick() {
  if (!ui::confirm(this,
                   QStringLiteral("¿Está seguro de que quiere eliminar la hora actual en todos los "
                                  "horarios?"),
                   QStringLiteral("Advertencia"), ui::Button::No))
    return;
  // As when inserting, the hour has to be taken while CLASPROF is still open.
  const int hora = CeldaActual().Hora;
  if (hora < 1) return;
  OperacionHora([&] { EliminaHora(Carpeta(), hora, Tamano_); });
}

// The controls are bound to the current CLASPROF row itself and not to a copy, so what is chosen
// goes into the row's edit state. Accepting posts that edit, and leaving the dialog another way
// must cancel it.
void PaginaHorario::EditarSesionClick() {
  auto& t = *TablaClasesProf_;
  if (!t.isActive() || t.isEmpty()) return;
  QDialog dialogo(this);
  dialogo.setObjectName(QStringLiteral("EditarPeriodo"));
  dialogo.setWindowTitle(QStringLiteral("Editar Periodo"));
  auto* forma = new QFormLayout;
  auto* asignatura = new ui::DbLookupCombo(&dialogo);
  asignatura->setLookup(Asignaturas_, QStringLiteral("COD"), QStringLiteral("MUESTRA"));
  asignatura->setAllowClear(true);
  asignatura->setField(&t, QStringLiteral("ASIGNATURA"));
  forma->addRow(QStringLiteral("Asignatura"), asignatura);
  // Creates an edit bound to a field. The accept handler later finds these edits by their type, so
  // one added here needs no further wiring.
  auto edit = [&](const QString& rotulo, const QString& campo) {
    auto* e = new ui::DbEdit(&dialogo);
    e->setField(&t, campo);
    forma->addRow(rotulo, e);
  };
  edit(QStringLiteral("Turno"), QStringLiteral("TURNO"));
  auto* nivel = new ui::DbLookupCombo(&dialogo);
  nivel->setLookup(Niveles_, QStringLiteral("NIVELES"), QStringLiteral("MUESTRA"));
  nivel->setAllowClear(true);
  nivel->setField(&t, QStringLiteral("NIVEL"));
  forma->addRow(QStringLiteral("Nivel"), nivel);
  edit(QStringLiteral("Curso"), QStringLiteral("CURSO"));
  edit(QStringLiteral("Aula"), QStringLiteral("AULA"));
  edit(QStringLiteral("Grupos"), QStringLiteral("GRUPOS"));
  edit(QStringLiteral("Sesiones"), QStringLiteral("SESIONES"));
  auto* tipo = new ui::DbComboBox(&dialogo);
  tipo->setItems({{QStringLiteral("Lectivo"), QStringLiteral("L")},
                  {QStringLiteral("Complem."), QStringLiteral("C")}});
  tipo->setAllowClear(true);
  tipo->setField(&t, QStringLiteral("TIPO"));
  forma->addRow(QStringLiteral("Tipo"), tipo);
  auto* grupoDoc = new ui::DbLookupCombo(&dialogo);
  grupoDoc->setLookup(GrHoras_, QStringLiteral("GRUPO"), QStringLiteral("MUESTRA"));
  grupoDoc->setAllowClear(true);
  grupoDoc->setField(&t, QStringLiteral("GRUPODOC"));
  forma->addRow(QStringLiteral("Grupo de DOC"), grupoDoc);
  auto* caja = new QVBoxLayout(&dialogo);
  caja->addLayout(forma);
  auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
  botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Aceptar"));
  botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
  // In read-only mode the dialog serves to look at the cell and can only be cancelled.
  botones->button(QDialogButtonBox::Ok)->setEnabled(!SoloLectura_);
  caja->addWidget(botones);
  connect(botones, &QDialogButtonBox::accepted, &dialogo, [&] {
    ui::guarded(&dialogo, [&] {
      // Text still in an edit is committed to the row before posting. If one value is refused, the
      // dialog stays open and nothing is posted.
      for (ui::DbEdit* e : dialogo.findChildren<ui::DbEdit*>())
        if (!e->commit()) return;
      // accept() comes after the post, so an error while posting leaves the dialog open with the
      // user's data. An unchanged cell is not in edit state and is not written.
      if (t.isEditing()) t.post();
      dialogo.accept();
    });
  });
  connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
  if (AlAbrirDialogo) AlAbrirDialogo(dialogo);
  // Closing the window counts as rejection too; without the cancel, the half-made edit would
  // remain on the row and the next Guardar would post it.
  if (dialogo.exec() != QDialog::Accepted && t.isEditing()) t.cancel();
  Redibuja();
}

void PaginaHorario::BCopiarSesionClick() {
  auto& t = *TablaClasesProf_;
  if (!t.isActive() || t.isEmpty()) return;
  // Posts a pending edit first, so that the clipboard holds what is stored.
  Guardar();
  CeldaHorario c;
  c.ASIGNATURA = data::text(t, "ASIGNATURA");
  c.TURNO = data::text(t, "TURNO");
  c.NIVEL = data::text(t, "NIVEL");
  c.CURSO = data::text(t, "CURSO");
  c.AULA = data::text(t, "AULA");
  c.GRUPOS = data::text(t, "GRUPOS");
  c.SESIONES = t.field(QStringLiteral("SESIONES"))->asFloat();
  c.TIPO = data::text(t, "TIPO");
  c.GRUPODOC = data::text(t, "GRUPODOC");
  PortaPap = c.Contenido();
  // Remembered apart from the button's state, so that SoloLectura can enable paste again when the
  // page becomes writable.
  PuedePegar_ = true;
  BPegarSesion->setEnabled(!SoloLectura_);
}

namespace {

// Writes the nine clipboard fields into the current row and posts them together. Code, day and
// hour are left alone, since they place the row in the grid. A default TPortaPap empties the cell,
// which is how cutting works.
void poneContenido(data::TableDataset& t, const TPortaPap& p) {
  t.edit();
  t.field(QStringLiteral("ASIGNATURA"))->setValue(p.ASIGNATURA);
  t.field(QStringLiteral("TURNO"))->setValue(p.TURNO);
  t.field(QStringLiteral("NIVEL"))->setValue(p.NIVEL);
  t.field(QStringLiteral("CURSO"))->setValue(p.CURSO);
  t.field(QStringLiteral("AULA"))->setValue(p.AULA);
  t.field(QStringLiteral("GRUPOS"))->setValue(p.GRUPOS);
  t.field(QStringLiteral("SESIONES"))->setValue(p.SESIONES);
  t.field(QStringLiteral("TIPO"))->setValue(p.TIPO);
  t.field(QStringLiteral("GRUPODOC"))->setValue(p.GRUPODOC);
  t.post();
}

}  // namespace

void PaginaHorario::BCortarSesionClick() {
  auto& t = *TablaClasesProf_;
  if (!t.isActive() || t.isEmpty()) return;
  // The copy has to come first, because the next step overwrites the cell. The row itself stays,
  // emptied: deleting it would shift the later cells by one panel.
  BCopiarSesionClick();
  poneContenido(t, {});
  Redibuja();
}

// Pastes into the selected cell; the clipboard is kept, so the same session can be pasted into
// several cells.
void PaginaHorario::BPegarSesionClick() {
  auto& t = *TablaClasesProf_;
  if (!t.isActive() || t.isEmpty()) return;
  // The cell keeps its teacher, day and hour: only the nine fields of the clipboard change.
  poneContenido(t, PortaPap);
  Redibuja();
}

// Does nothing unless the teacher is a substitute ("S") in service ("A"). The record is posted
// first, so that the copy, which works on the folder, finds the data just typed.
void PaginaHorario::ImportarHorarioSustituto() {
  if (Profesor_.isEditing()) Profesor_.post();
  if (data::text(Profesor_, "TITULAR_SUST") != QLatin1String("S") ||
      data::text(Profesor_, "ALTA_BAJA") != QLatin1String("A"))
    return;
  const QString sustituido = data::text(Profesor_, "SUST_A");
  if (sustituido.isEmpty()) {
    ui::showMessage(this, QStringLiteral("¡INDIQUE EL PROFESOR SUSTITUIDO!"));
    return;
  }
  // The copy below does not go through this dataset, so its read-only mode would not stop it;
  // asking for an edit here brings the refusal before anything is copied.
  if (SoloLectura_) TablaClasesProf_->edit();  // the engine's refusal, as every write gets
  Guardar();
  CopiaHorarioSustituto(Carpeta(), ClaveActual(), sustituido, &Principal.Raiz);
  // CLASPROF stays open during this copy, unlike in OperacionHora, so its rows are read again
  // before the grid is narrowed and drawn.
  TablaClasesProf_->refresh();
  CambiarTablaProfClases();
}

}  // namespace tav::staff
