/*
 * Builds the small controls and the results panel that the count forms share, and lets a grid of
 * counts be corrected by hand while its totals row keeps adding up. PermiteCorregirRecuento hangs
 * a CorreccionRecuento on the grid, which notes the fields changed in the table, turns them into
 * marks once the row is posted and then works out the totals row again. The grid's cell style asks
 * the same object which cells to colour. The correction takes over the table's afterPost and
 * afterCancel handlers, calling the earlier ones first, so a form sets its own handlers before
 * asking for corrections.
 */
#include "common/ControlesRecuento.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <QObject>
#include <QPointer>
#include <cmath>
#include <QSet>
#include <utility>

#include "data/Field.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"

namespace tav::common {

// The label is made a child of the control's parent, so the control must already have been given
// one. As its buddy, the control takes the focus when a mnemonic in the caption is pressed.
void AnadeRotulado(QBoxLayout* fila, const QString& rotulo, QWidget* control) {
  auto* columna = new QVBoxLayout;
  auto* etiqueta = new QLabel(rotulo, control->parentWidget());
  etiqueta->setBuddy(control);
  columna->addWidget(etiqueta);
  columna->addWidget(control);
  fila->addLayout(columna);
}

QLineEdit* CajaTurno(QWidget* padre) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(QStringLiteral("TurnoEdit"));
  e->setMaxLength(1);
  e->setFixedWidth(40);
  e->setToolTip(QStringLiteral("turno "));
  // The shift is always upper case, as typed or pasted.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    // setText does not emit textEdited, so this does not call itself again.
    if (t != t.toUpper()) e->setText(t.toUpper());
  });
  return e;
}

QComboBox* ListaDesplegable(const QString& nombre, QWidget* padre) {
  auto* c = new QComboBox(padre);
  c->setObjectName(nombre);
  c->setMinimumWidth(80);
  return c;
}

ui::DateLineEdit* CajaFecha(const QString& nombre, QWidget* padre) {
  auto* d = new ui::DateLineEdit(padre);
  d->setObjectName(nombre);
  d->setFixedWidth(100);
  return d;
}

QPushButton* Boton(const QString& nombre, const QString& texto, const QString& pista,
                   QWidget* padre) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(nombre);
  b->setToolTip(pista);
  // In a dialog, Enter would otherwise press whichever of these buttons has the focus.
  b->setAutoDefault(false);
  return b;
}

// A total wins over the caption, even in the first column. With the fields GRUPO and ALUM, totales
// {ALUM: 31} and the caption "Total", the footers read "Total" and "31". Field names must match
// the keys in case too.
QList<ui::GridColumn> ConPie(QList<ui::GridColumn> columnas, const QMap<QString, int>& totales,
                             const QString& rotuloPrimera) {
  for (int i = 0; i < columnas.size(); ++i) {
    ui::GridColumn& c = columnas[i];
    c.footer = ui::GridColumn::Footer::Text;
    if (totales.contains(c.field))
      c.footerText = QString::number(totales.value(c.field));
    else
      c.footerText = i == 0 ? rotuloPrimera : QString();
  }
  return columnas;
}

// Without conRotulos both labels stay null, so a caller must not touch them then. The struct owns
// nothing: the widgets belong to Panel1 and Panel1 to padre, whose layout the caller still has to
// put it in.
PanelRecuentos CreaPanelRecuentos(QWidget* padre, bool conRotulos) {
  PanelRecuentos p;
  p.Panel1 = new QWidget(padre);
  p.Panel1->setObjectName(QStringLiteral("Panel1"));
  p.Capa = new QVBoxLayout(p.Panel1);
  p.Capa->setContentsMargins(0, 0, 0, 0);
  if (conRotulos) {
    auto* rotulos = new QHBoxLayout;
    p.GrupoLabel = new QLabel(p.Panel1);
    p.GrupoLabel->setObjectName(QStringLiteral("GrupoLabel"));
    QFont negrita = p.GrupoLabel->font();
    negrita.setBold(true);
    p.GrupoLabel->setFont(negrita);
    p.TipoLabel = new QLabel(p.Panel1);
    p.TipoLabel->setObjectName(QStringLiteral("TipoLabel"));
    rotulos->addWidget(p.GrupoLabel);
    rotulos->addWidget(p.TipoLabel);
    rotulos->addStretch();
    p.Capa->addLayout(rotulos);
  }
  p.RecuentosDBGrid = new ui::DbGrid(p.Panel1);
  p.RecuentosDBGrid->setObjectName(QStringLiteral("RecuentosDBGrid"));
  p.RecuentosDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  p.Capa->addWidget(p.RecuentosDBGrid);
  return p;
}

namespace {

// CorreccionRecuento has no Q_OBJECT, so findChild cannot tell it by type from another QObject:
// this name alone singles it out among the grid's children.
const char* const kNombreCorreccion = "tavCorreccionRecuento";

// What the grid's user changed, by row number and field, and the sums kept right after it.
class CorreccionRecuento : public QObject {
 public:
  CorreccionRecuento(ui::DbGrid* grid, data::TableDataset* tabla, TotalesRecuento totales)
      : QObject(grid), grid_(grid), tabla_(tabla), totales_(std::move(totales)) {
    setObjectName(QLatin1String(kNombreCorreccion));
    // A change waits in pendientes_ until its row is posted, since it may still be cancelled. What
    // Sumar writes is not the user's and is left out.
    connect(tabla, &data::TableDataset::fieldChanged, this, [this](int campo) {
      // -1: the whole row (a move, a post), no one field typed in.
      if (campo >= 0 && !sumando_ && tabla_->isEditing() && tabla_->recno() != 0)
        pendientes_.insert(clave(tabla_->recno(), tabla_->field(campo)->name()));
    });
    // A new count reopens the table: its marks were for the rows of the one before.
    connect(tabla, &data::TableDataset::stateChanged, this, [this] {
      if (!tabla_->isActive()) {
        pendientes_.clear();
        corregidas_.clear();
      }
    });
    antesPost_ = tabla->afterPost;
    antesCancel_ = tabla->afterCancel;
    tabla->afterPost = [this](data::TableDataset& ds) {
      if (antesPost_) antesPost_(ds);
      // Sumar posts the totals row, which comes back here: without this test it would call itself
      // without end.
      if (sumando_) return;
      // The marks are joined before Sumar runs, so that it can take off those of the totals row.
      corregidas_.unite(pendientes_);
      pendientes_.clear();
      Sumar();
    };
    tabla->afterCancel = [this](data::TableDataset& ds) {
      if (antesCancel_) antesCancel_(ds);
      if (!sumando_) pendientes_.clear();
    };
  }
  // The table may outlive the grid's interest in it (a grid given another table).
  ~CorreccionRecuento() override {
    if (!tabla_) return;
    tabla_->afterPost = antesPost_;
    tabla_->afterCancel = antesCancel_;
  }

  bool Corregida(int fila, const QString& campo) const {
    return tabla_ && corregidas_.contains(clave(tabla_->recnoAt(fila), campo));
  }

 private:
  // Record 12 and field "Alumnos" give "12:ALUMNOS". Capitals make the grid's column name and the
  // table's field name meet, and the record number keeps a mark with its record wherever the grid
  // shows it.
  static QString clave(std::uint32_t recno, const QString& campo) {
    return QString::number(recno) + u':' + campo.toUpper();
  }

  void Sumar() {
    if (!totales_.esTotal) return;
    QStringList campos = totales_.campos;
    if (campos.isEmpty())
      for (int i = 0; i < tabla_->fieldCount(); ++i)
        if (tabla_->field(i)->type() == dbf::FieldType::Numeric ||
            tabla_->field(i)->type() == dbf::FieldType::Float)
          campos << tabla_->field(i)->name();
    sumando_ = true;
    // The walk moves the table's own cursor, so the record is remembered and the controls are kept
    // from following.
    const std::uint32_t donde = tabla_->recno();
    tabla_->disableControls();
    QMap<QString, double> suma;
    std::uint32_t total = 0;
    for (bool hay = tabla_->first(); hay && !tabla_->eof(); hay = tabla_->next()) {
      if (totales_.esTotal(*tabla_)) {
        // Rows picked as totals are not added. If there are several, the last one gets the sums;
        // with none, total stays 0 and nothing is written.
        total = tabla_->recno();
        continue;
      }
      for (const QString& c : campos) suma[c] += tabla_->field(c)->asFloat();
    }
    if (total != 0 && tabla_->gotoBookmark(total)) {
      tabla_->edit();
      for (const QString& c : campos) {
        const double v = suma.value(c);
        // A whole sum is stored as an integer: 12 + 15 goes in as 27, while 27.5 stays a double.
        tabla_->field(c)->setValue(v == std::floor(v) ? QVariant(qint64(v)) : QVariant(v));
        // A total typed over is worked out again: it shows no correction of its own.
        corregidas_.remove(clave(total, c));
      }
      tabla_->post();
    }
    tabla_->gotoBookmark(donde);
    tabla_->enableControls();
    sumando_ = false;
    grid_->viewport()->update();
  }

  ui::DbGrid* grid_;
  QPointer<data::TableDataset> tabla_;
  TotalesRecuento totales_;
  data::TableDataset::Event antesPost_, antesCancel_;
  QSet<QString> pendientes_, corregidas_;
  bool sumando_ = false;
};

}  // namespace

void PermiteCorregirRecuento(
    ui::DbGrid* grid, data::TableDataset* tabla, TotalesRecuento totales,
    std::function<void(const ui::GridRow&, const ui::GridColumn&, ui::CellStyle&)> estilo) {
  // One correction per grid: a grid given a new table leaves the one before.
  delete grid->findChild<CorreccionRecuento*>(QLatin1String(kNombreCorreccion),
                                              Qt::FindDirectChildrenOnly);
  // Made after the old one is deleted: on the same table it would otherwise save the old one's
  // handlers as the earlier ones, and the old destructor would then take the new handlers off.
  auto* correccion = new CorreccionRecuento(grid, tabla, std::move(totales));
  // The style keeps a plain pointer to the correction, so the two are replaced together and the
  // correction must not be deleted while this style is in use.
  grid->setCellStyle([correccion, estilo = std::move(estilo)](
                         const ui::GridRow& fila, const ui::GridColumn& columna,
                         ui::CellStyle& s) {
    if (estilo) estilo(fila, columna, s);
    if (correccion->Corregida(fila.row(), columna.field)) s.background = QColor(kColorCorregida);
  });
}

}  // namespace tav::common
