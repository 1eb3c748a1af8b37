// The property panel and the status bar: what they show of the selection, and the changes made
// through them.
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <algorithm>

#include "EjecucionInforme.h"
#include "TQRInform.h"
#include "TQRInformElementos.h"
#include "design/DesignModel.h"
#include "design/ElementDialog.h"
#include "design/ReportDesigner.h"
#include "ui/MessageBox.h"

namespace tav::designer {

using design::Alignment;
using design::ElementRef;
using design::ReportDesigner;
using report::Element;
using report::ElementKind;

namespace {

// The band kinds the property panel offers, in its order. A group header or footer groups the
// detail rows by an expression the user gives.
const QList<QPair<QString, report::BandKind>>& tiposBanda() {
  // Built once and shared. A position in this list is also the index in AllComboBox:
  // SelectionChanged fills the combo from it, and the combo's handler turns the chosen index back
  // into a kind.
  static const QList<QPair<QString, report::BandKind>> t = {
      {QStringLiteral("Encabezado de columna"), report::BandKind::ColumnHeader},
      {QStringLiteral("Detalle"), report::BandKind::Detail},
      {QStringLiteral("Pie de grupo"), report::BandKind::GroupFooter},
      {QStringLiteral("Encabezado de grupo"), report::BandKind::GroupHeader},
      {QStringLiteral("Encabezado de página"), report::BandKind::PageHeader},
      {QStringLiteral("Pie de página"), report::BandKind::PageFooter},
      {QStringLiteral("Sumatoria"), report::BandKind::Summary},
      {QStringLiteral("Título"), report::BandKind::Title}};
  return t;
}

// A label with no text but with a frame counts as a shape too, so it is offered the list of shapes
// and not the text box.
bool esForma(const Element& e) {
  return e.kind == ElementKind::Line || e.kind == ElementKind::Rectangle ||
         e.kind == ElementKind::Ellipse ||
         (e.kind == ElementKind::Label && e.text.isEmpty() && e.frame.any());
}

// Serves as the button's hint and as the name of the undo step.
const QString kColorFuente = QStringLiteral("Color fuente");

// "123 (3,25 cm)": pixels and their centimetres at 96 pixels per inch.
QString pixelesYCm(int px) {
  // QString::number writes a decimal point whatever the locale, so it is changed to a comma.
  return QStringLiteral("%1 (%2 cm)")
      .arg(px)
      .arg(QString::number(px / 96.0 * 2.54, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
}

}  // namespace

// Builds the row of controls and connects them. Changes go to the designer through changeElements
// or setBandKind, and SelectionChanged later writes the result back into the controls. Since that
// writing also sets off some of these signals, the handlers rely on actualizando_ to tell a
// refresh from a user's change.
void TQRInform::crearPanelPropiedades() {
  propiedades_ = new QWidget(this);
  propiedades_->setObjectName(QStringLiteral("PropertyPanel"));
  auto* fila = new QHBoxLayout(propiedades_);
  fila->setContentsMargins(4, 2, 4, 2);
  TypeLabel = new QLabel(propiedades_);
  TypeLabel->setObjectName(QStringLiteral("TypeLabel"));
  TypeLabel->setMinimumWidth(110);
  AllComboBox = new QComboBox(propiedades_);
  AllComboBox->setObjectName(QStringLiteral("AllComboBox"));
  AllComboBox->setMinimumWidth(180);
  AllEdit = new QLineEdit(propiedades_);
  AllEdit->setObjectName(QStringLiteral("AllEdit"));
  AllEdit->setMinimumWidth(180);
  fuente_ = new QFontComboBox(propiedades_);
  tamano_ = new QComboBox(propiedades_);
  // Editable, so sizes that are not in the list can be typed.
  tamano_->setEditable(true);
  for (int t : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    tamano_->addItem(QString::number(t));
  // A button that stays pressed. The three alignment buttons are not grouped by Qt, so
  // SelectionChanged keeps at most one of them down.
  auto conmutador = [this](const QString& texto, const QString& hint) {
    auto* b = new QToolButton(propiedades_);
    b->setText(texto);
    b->setToolTip(hint);
    b->setCheckable(true);
    return b;
  };
  negrita_ = conmutador(QStringLiteral("N"), QStringLiteral("Negrita"));
  subrayado_ = conmutador(QStringLiteral("S"), QStringLiteral("Subrayado"));
  cursiva_ = conmutador(QStringLiteral("K"), QStringLiteral("Cursiva"));
  auto* color = color_ = new QToolButton(propiedades_);
  color->setText(QStringLiteral("Color"));
  color->setToolTip(kColorFuente);
  izquierda_ = conmutador(QStringLiteral("Izq"), QStringLiteral("Alinear a la izquierda"));
  centro_ = conmutador(QStringLiteral("Cen"), QStringLiteral("Centrar"));
  derecha_ = conmutador(QStringLiteral("Der"), QStringLiteral("Alinear a la derecha"));
  auto* marco = new QToolButton(propiedades_);
  marco->setText(QStringLiteral("Marco"));
  marco->setToolTip(QStringLiteral("Poner marco"));
  for (QWidget* w : std::initializer_list<QWidget*>{TypeLabel, AllComboBox, AllEdit, fuente_,
                                                    tamano_, negrita_, subrayado_, cursiva_, color,
                                                    izquierda_, centro_, derecha_, marco})
    fila->addWidget(w);
  fila->addStretch(1);

  // Fires on Enter and also when the box loses the focus, even if nothing was typed. The
  // comparison with the element's text keeps that from adding an empty undo step.
  connect(AllEdit, &QLineEdit::editingFinished, this, [this] {
    const auto sel = designer_->selection();
    if (actualizando_ || sel.size() != 1) return;
    const Element* e = designer_->element(sel.front());
    if (!e || e->text == AllEdit->text()) return;
    const QString texto = AllEdit->text();
    designer_->changeElements(
        sel, [&](Element& x) { x.text = texto; }, QStringLiteral("Cambiar texto"));
  });
  // activated comes from the user's choice and not from setCurrentIndex. The combo has two uses:
  // with no element selected it changes the kind of the selected band, and with one element
  // selected it changes its shape, system value or field.
  connect(AllComboBox, &QComboBox::activated, this, [this](int i) {
    const auto sel = designer_->selection();
    if (!actualizando_ && sel.isEmpty() && designer_->selectedBand() >= 0 && i >= 0) {
      const int banda = designer_->selectedBand();
      const auto& [nombre, tipo] = tiposBanda()[i];
      // Group bands need an expression. The present one is offered for editing, and an empty or
      // blank answer leaves the band as it is.
      if (tipo == report::BandKind::GroupHeader || tipo == report::BandKind::GroupFooter) {
        // Chosen again on a group band, it changes the expression the rows are grouped by.
        const QString expresion = pedirExpresionGrupo(designer_->groupExpression(banda)).trimmed();
        if (!expresion.isEmpty() && !designer_->setBandKind(banda, tipo, expresion))
          ui::warning(this,
                      QStringLiteral("No se puede hacer de esta banda un \"%1\".").arg(nombre));
      } else if (!designer_->setBandKind(banda, tipo)) {
        ui::warning(this, QStringLiteral("El informe ya tiene una banda \"%1\".").arg(nombre));
      }
      // Puts the combo back to the band's real kind when the change was refused or given up; false
      // keeps this refresh from preparing grids or charts.
      SelectionChanged(false);
      return;
    }
    if (actualizando_ || sel.size() != 1 || i < 0) return;
    const Element* e = designer_->element(sel.front());
    // Taken now, because the refresh at the end refills the combo.
    const QString elegido = AllComboBox->itemText(i);
    // The index means something different in each case: here it is the Shape value, for a system
    // value it is the position in systemValues(), and for a field the text counts and not the
    // index. SelectionChanged fills the list in the matching order.
    if (esForma(*e)) {
      designer_->changeElements(
          sel, [&](Element& x) { design::setShape(x, design::Shape(i)); },
          QStringLiteral("Cambiar forma"));
    } else if (e->kind == ElementKind::Expression) {
      const QString expr = design::systemValues().value(i).expression;
      designer_->changeElements(
          sel, [&](Element& x) { x.text = expr; }, QStringLiteral("Cambiar dato del sistema"));
    } else {
      designer_->changeElements(
          sel, [&](Element& x) { x.text = elegido; }, QStringLiteral("Cambiar campo"));
    }
    designer_->setSelection(sel);  // the panel shows the element as it now is
  });
  // Also fires when SelectionChanged shows another element's font; aplicarFuente drops that call.
  // Just the family is taken, so size and style stay.
  connect(fuente_, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
    aplicarFuente([&](Element& e) { e.font.family = f.family(); }, QStringLiteral("Fuente"));
  });
  // A size chosen from the list or typed and confirmed with Enter, not each key typed.
  connect(tamano_, &QComboBox::textActivated, this, [this](const QString& t) {
    bool ok = false;
    const double size = t.toDouble(&ok);
    // "10.5" is applied as 10.5, while "abc", "0" or a negative number is ignored.
    if (ok && size > 0)
      aplicarFuente([&](Element& e) { e.font.size = size; }, QStringLiteral("Tamaño de fuente"));
  });
  // toggled also fires when the refresh sets the button, unlike clicked; the check in
  // aplicarFuente stops that from changing the element. The same holds for the next two buttons.
  connect(negrita_, &QToolButton::toggled, this, [this](bool on) {
    aplicarFuente([&](Element& e) { e.font.bold = on; }, QStringLiteral("Negrita"));
  });
  connect(subrayado_, &QToolButton::toggled, this, [this](bool on) {
    aplicarFuente([&](Element& e) { e.font.underline = on; }, QStringLiteral("Subrayado"));
  });
  connect(cursiva_, &QToolButton::toggled, this, [this](bool on) {
    aplicarFuente([&](Element& e) { e.font.italic = on; }, QStringLiteral("Cursiva"));
  });
  connect(color, &QToolButton::clicked, this, [this] {
    // The first selected element that is not a plugin gives the colour the dialog opens with; the
    // colour chosen then goes to all such elements in the selection.
    const Element* texto = nullptr;
    for (const ElementRef& r : designer_->selection())
      if (const Element* e = designer_->element(r); e && !texto && e->kind != ElementKind::Plugin)
        texto = e;
    if (!texto) return;
    // PedirColor, when set, takes the place of the standard dialog. An invalid colour means that
    // the choice was cancelled.
    const QColor c =
        PedirColor ? PedirColor(texto->color) : QColorDialog::getColor(texto->color, this);
    if (c.isValid()) aplicarFuente([&](Element& e) { e.color = c; }, kColorFuente);
  });
  // A click on the button already down would release it, so the refresh afterwards sets the three
  // buttons again from the element's real alignment.
  auto alinear = [this](QToolButton* b, report::HAlign a) {
    connect(b, &QToolButton::clicked, this, [this, a] {
      aplicarFuente([&](Element& e) { e.align = a; }, QStringLiteral("Alineación"));
      SelectionChanged(false);
    });
  };
  alinear(izquierda_, report::HAlign::Left);
  alinear(centro_, report::HAlign::Center);
  alinear(derecha_, report::HAlign::Right);
  connect(marco, &QToolButton::clicked, designer_, &ReportDesigner::switchFrame);
}

// Applies one change to the selected elements that are not plugins, in a single changeElements
// call. It does nothing during a refresh, or when no such element is selected, so no empty step is
// made.
void TQRInform::aplicarFuente(const std::function<void(Element&)>& cambio, const QString& texto) {
  if (actualizando_) return;
  QList<ElementRef> textos;
  for (const ElementRef& r : designer_->selection())
    if (const Element* e = designer_->element(r); e && e->kind != ElementKind::Plugin)
      textos.append(r);
  if (!textos.isEmpty()) designer_->changeElements(textos, cambio, texto);
}

QString TQRInform::TextoTipo() const { return TypeLabel->text(); }

// The order of the tests matters: an empty framed label must be caught as a shape, and a system
// value recognised, before the general caption for the kind is used.
QString TQRInform::ClaseElemento(const Element& e) const {
  if (esForma(e)) return QStringLiteral("Forma");
  if (design::systemValueIndex(e) >= 0) return QStringLiteral("Dato del sistema");
  // An image with neither data nor a file of its own takes its picture from a field.
  if (e.kind == ElementKind::Image && e.imageData.isEmpty() && e.imageFile.isEmpty())
    return QStringLiteral("Campo imagen");
  if (e.kind == ElementKind::Plugin) {
    static const char* const palabras[] = {"Rejilla", "Notas", "Observaciones", "Obs. generales",
                                           "Com. generales"};
    // Tipo may be unset, and 0 stands for a plain grid. A result of 2 gives "Observaciones";
    // anything outside 1 to 4 falls back to "Rejilla".
    const int t = esRejilla(e) && rejilla_.Tipo ? rejilla_.Tipo(*e.plugin) : 0;
    return QString::fromUtf8(palabras[t >= 1 && t <= 4 ? t : 0]);
  }
  return design::kindCaption(e.kind);
}

// Sends the status bar the name and position, in pixels, of the one selected element; none or
// several clear it.
void TQRInform::emitirInfo() {
  const auto sel = designer_->selection();
  const Element* e = sel.size() == 1 ? designer_->element(sel.front()) : nullptr;
  if (e)
    ShowInfo(e->name, ReportDesigner::pixels(e->rect.x()), ReportDesigner::pixels(e->rect.y()));
  else
    ShowInfo({}, 0, 0);
}

// Finds the lowest free number, over the elements of all bands and without regard to case. With
// "TEXTO1" and "Texto3" in use, the base "Texto" gives "Texto2".
QString TQRInform::nombreLibre(const QString& base) const {
  QSet<QString> usados;
  for (int b = 0; b < designer_->bandCount(); ++b)
    for (const Element& e : designer_->band(b)->elements) usados.insert(e.name.toUpper());
  for (int n = 1;; ++n)
    if (!usados.contains((base + QString::number(n)).toUpper())) return base + QString::number(n);
}

QString TQRInform::TextoEstado(int campo) const {
  switch (campo) {
    case 0:
      return estadoNombre_->text();
    case 1:
      return estadoX_->text();
    default:
      return estadoY_->text();
  }
}

// The name and position are those passed in, but the kind shown is that of the selected element,
// so the selection must already be up to date.
void TQRInform::ShowInfo(const QString& nombre, int x, int y) {
  const auto sel = designer_->selection();
  const Element* e = sel.size() == 1 ? designer_->element(sel.front()) : nullptr;
  if (nombre.isEmpty() || !e) {
    estadoNombre_->clear();
    estadoX_->clear();
    estadoY_->clear();
    return;
  }
  // The kind and the name, as the user knows them; a grid of an older model still carries the
  // program's internal name, which says nothing to the user.
  const bool nombreInterno = e->plugin && nombre.startsWith(e->plugin->typeName());
  estadoNombre_->setText(nombreInterno ? ClaseElemento(*e)
                                       : QStringLiteral("%1: %2").arg(ClaseElemento(*e), nombre));
  // 96 pixels show as "96 (2,54 cm)".
  estadoX_->setText(pixelesYCm(x));
  estadoY_->setText(pixelesYCm(y));
}

// Brings the panel and the alignment menus into line with the selection, in two stages. First the
// controls are refreshed with actualizando_ set, so their signals change nothing and a nested call
// returns at once. Then, if `preparar` is true, a selected grid or empty report card chart gets
// its starting contents, which does change the model. Callers that just want the panel redrawn
// pass false.
void TQRInform::SelectionChanged(bool preparar) {
  if (actualizando_) return;
  actualizando_ = true;
  const auto sel = designer_->selection();
  // Each submenu is enabled by one alignment that stands for the whole of it. The array pairs with
  // menusAlinear_ by position, so a further alignment submenu in crearMenus needs its entry here.
  for (int i = 0; i < menusAlinear_.size(); ++i) {
    static const Alignment primeros[] = {Alignment::Left, Alignment::CentresHorizontally,
                                         Alignment::CentreInBandHorizontally,
                                         Alignment::SpaceEquallyHorizontally};
    menusAlinear_[i]->setEnabled(designer_->canAlign(primeros[i]));
  }
  // Clears what the previous selection left: a pressed alignment button, controls hidden for a
  // grid, and the combo or text box, which are shown again below where they apply.
  for (QToolButton* b : {izquierda_, centro_, derecha_}) b->setChecked(false);
  for (QWidget* w : std::initializer_list<QWidget*>{fuente_, tamano_, negrita_, subrayado_,
                                                    cursiva_, izquierda_, centro_, derecha_})
    w->setVisible(true);
  AllComboBox->hide();
  AllEdit->hide();
  AllComboBox->setEnabled(true);
  // The font colour is that of texts; a grid has none of its own (its colours are those of its
  // brush, pen, first row, column and cell), so with only grids selected the button says where
  // they are chosen instead of doing nothing.
  const bool soloRejillas = !sel.isEmpty() && std::all_of(sel.begin(), sel.end(), [&](auto& r) {
    const Element* e = designer_->element(r);
    return e && e->kind == ElementKind::Plugin;
  });
  // The test for an empty selection is needed because all_of is true for an empty range; without
  // it the button would be disabled with nothing selected.
  color_->setEnabled(!soloRejillas);
  color_->setToolTip(soloRejillas ? QStringLiteral("Los colores de la rejilla se eligen en sus "
                                                   "propiedades (doble clic sobre ella)")
                                  : kColorFuente);
  // Noted during the refresh and acted on after it, once actualizando_ is false again. They stay
  // invalid unless the selection is such an element.
  ElementRef rejilla, grafico;
  if (sel.isEmpty() && designer_->selectedBand() >= 0) {
    const report::BandKind tipo = designer_->band(designer_->selectedBand())->kind;
    // Stays -1 for a band kind that is not offered in the list; the combo then remains hidden, so
    // that kind cannot be changed here.
    int actual = -1;
    for (int i = 0; i < tiposBanda().size(); ++i)
      if (tiposBanda()[i].second == tipo) actual = i;
    if (actual < 0) {
      TypeLabel->setText(QStringLiteral("Banda subdetalle"));
    } else {
      TypeLabel->setText(QStringLiteral("Banda"));
      AllComboBox->clear();
      for (const auto& t : tiposBanda()) AllComboBox->addItem(t.first);
      AllComboBox->setCurrentIndex(actual);
      AllComboBox->show();
    }
  } else if (sel.isEmpty()) {
    TypeLabel->setText(QStringLiteral("Informe"));
  } else if (sel.size() > 1) {
    TypeLabel->clear();
  } else {
    const Element& e = *designer_->element(sel.front());
    (e.align == report::HAlign::Center  ? centro_
     : e.align == report::HAlign::Right ? derecha_
                                        : izquierda_)
        ->setChecked(true);
    // Setting these controls emits their signals, which aplicarFuente ignores while actualizando_
    // is set.
    fuente_->setCurrentFont(QFont(e.font.family));
    tamano_->setCurrentText(QString::number(e.font.size));
    negrita_->setChecked(e.font.bold);
    subrayado_->setChecked(e.font.underline);
    cursiva_->setChecked(e.font.italic);
    auto lista = [this](const QStringList& items, int actual) {
      AllComboBox->clear();
      AllComboBox->addItems(items);
      // An index of -1, for a value not found, selects the first entry.
      AllComboBox->setCurrentIndex(std::max(0, actual));
      AllComboBox->show();
    };
    auto texto = [this](const QString& t) {
      AllEdit->setText(t);
      AllEdit->show();
    };
    // Every element says what it is, whatever was selected before.
    TypeLabel->setText(ClaseElemento(e));
    // Compares with the exact words ClaseElemento returns, so the two texts must change together.
    const bool sistema = TypeLabel->text() == QLatin1String("Dato del sistema");
    if (esForma(e)) {
      lista(design::shapeCaptions(), int(design::shapeOf(e)));
    } else if (sistema) {
      QStringList nombres;
      for (const design::SystemValue& v : design::systemValues()) nombres << v.caption;
      lista(nombres, design::systemValueIndex(e));
    } else {
      switch (e.kind) {
        case ElementKind::Label:
        case ElementKind::Expression:
          texto(e.text);
          break;
        case ElementKind::Field:
        case ElementKind::Image: {
          // An image with its own data or file shows neither the combo nor the text box.
          const bool deCampo =
              e.kind == ElementKind::Field || (e.imageData.isEmpty() && e.imageFile.isEmpty());
          if (deCampo) {
            const QStringList campos = proveedor_.Campos();
            int actual = 0;
            // Field names are matched without regard to case.
            for (int i = 0; i < campos.size(); ++i)
              if (campos[i].compare(e.text, Qt::CaseInsensitive) == 0) actual = i;
            lista(campos, actual);
          }
          break;
        }
        case ElementKind::BarChart:
          // Just noted here; prepararGrafico fills it in after the refresh.
          if (tipo_ == kBoletin && e.chartSeries.empty()) grafico = sel.front();
          break;
        case ElementKind::Plugin:
          // A grid has its font and alignments in its own dialog.
          if (esRejilla(e) || design::isDesignGrid(e)) {
            // Both sorts of grid hide the font controls, but just the program's own is prepared
            // and relabelled below.
            if (esRejilla(e)) rejilla = sel.front();
            for (QWidget* w :
                 std::initializer_list<QWidget*>{fuente_, tamano_, negrita_, subrayado_, cursiva_,
                                                 izquierda_, centro_, derecha_})
              w->setVisible(false);
          }
          break;
        default:
          break;
      }
    }
  }
  // Cleared before the preparing steps, because prepararGrafico changes the model and the panel
  // must be able to refresh after it.
  actualizando_ = false;
  if (preparar && grafico.valid()) prepararGrafico(grafico);
  if (rejilla.valid() && preparar) {
    // A grid just dropped takes the armed kind; every selected grid gets its standard size.
    const Element* e = designer_->element(rejilla);
    if (rejilla_.Preparar && e->plugin) {
      // The preparation is done on a clone and compared with the properties from before. The
      // element is changed just when something differs, so selecting a grid that is already
      // prepared adds no undo step.
      auto antes = e->plugin->properties();
      auto copia = design::clonePlugin(*e->plugin, rejilla_.Fabrica);
      if (copia) {
        rejilla_.Preparar(*copia, rejillaArmada_);
        if (copia->properties() != antes) {
          // A SelectionChanged set off by this change returns at once and does not start preparing
          // the grid again.
          actualizando_ = true;
          designer_->changeElements(
              {rejilla}, [&](Element& x) { x.plugin = copia; }, QStringLiteral("Rejilla"));
          actualizando_ = false;
        }
      }
    }
  }
  if (rejilla.valid()) {
    // A grid just dropped has its kind only now.
    TypeLabel->setText(ClaseElemento(*designer_->element(rejilla)));
    // The status bar shows the kind as well, so it is written again now that the kind is known.
    emitirInfo();
  }
}

// Gives an empty chart of a report card its standard series. The conditions are tested again
// because EditProperties calls this without testing the series. A chart that already has series is
// left alone, so a repeated call changes nothing.
void TQRInform::prepararGrafico(const ElementRef& ref) {
  const Element* e = designer_->element(ref);
  if (tipo_ != kBoletin || !e || e->kind != ElementKind::BarChart || !e->chartSeries.empty())
    return;
  designer_->changeElements({ref}, ponerGraficoNotas, QStringLiteral("Gráfico de notas"));
}

// Chooses what opens for a double-clicked item: the report's options when the reference names no
// element, the grid's own dialog, or the general element dialog.
void TQRInform::EditProperties(const ElementRef& ref) {
  const Element* e = designer_->element(ref);
  if (!e) {
    OptionsSpeedButtonClick();  // the page itself: the report's options
    return;
  }
  if (esRejilla(*e)) {
    if (!rejilla_.Propiedades) return;
    // The dialog edits a clone, and the element receives it just on acceptance; cancelling drops
    // the clone and leaves the model as it was.
    auto copia = design::clonePlugin(*e->plugin, rejilla_.Fabrica);
    if (copia && rejilla_.Propiedades(this, *copia))
      designer_->changeElements(
          {ref}, [&](Element& x) { x.plugin = copia; }, QStringLiteral("Propiedades"));
    return;
  }
  if (e->kind == ElementKind::BarChart && tipo_ == kBoletin) {
    prepararGrafico(ref);  // the report card's chart is filled by the card itself
    return;
  }
  // Plugins of other kinds have no dialog here.
  if (e->kind == ElementKind::Plugin && !design::isDesignGrid(*e)) return;
  designer_->editElementProperties(ref, proveedor_.Campos());
}

}  // namespace tav::designer
