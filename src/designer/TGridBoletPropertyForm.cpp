/*
 * Builds the property dialog of the grade grid and moves the grid's values into it and back.
 * ShowGridBoletProperties first has the grid replace its sizes, then cargar copies the grid into
 * the widgets and the held colours and fonts, and escribir copies them back only after the dialog
 * was accepted. The colour and font buttons change the held copies, not the grid. List entries are
 * tied to the grid's numbers by position, and text boxes are parsed on the way back, so text that
 * is not a number leaves the grid's value alone.
 */
#include "designer/TGridBoletPropertyForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

#include "designer/TQRDesignGridBolet.h"
#include "ui/Forms.h"

namespace tav::designer {

namespace {

// The pen width, columns and rows boxes take the digits 0 to 9 and nothing else typed: any
// other character, and backspace too, is thrown away (the keys that move or close stay).
class SoloDigitos : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning true swallows the key press, so the box never sees it; returning false lets the box
  // handle it. Only key presses are examined: setText and a paste from the context menu do not
  // pass this way, so code that reads the box still has to check that it holds a number.
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() != QEvent::KeyPress) return QObject::eventFilter(objeto, evento);
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    // Tested by key, because the text of a backspace is a control character, not a printable one,
    // and the test below would let it through.
    if (tecla->key() == Qt::Key_Backspace) return true;
    const QString texto = tecla->text();
    // Arrow keys carry no text, and Enter, Tab and Escape carry control characters, so they pass.
    // The limit of 128 is needed because isDigit also accepts digits of other scripts, such as the
    // Arabic-Indic ones.
    if (!texto.isEmpty() && texto.at(0).isPrint() &&
        !(texto.size() == 1 && texto.at(0).isDigit() && texto.at(0).unicode() < 128))
      return true;
    return false;
  }
};

// The filter is a child of the box it watches, so Qt deletes it together with the box and nobody
// has to keep a pointer to it.
QLineEdit* cajaDeDigitos(QWidget* padre, const char* nombre) {
  auto* caja = new QLineEdit(padre);
  caja->setObjectName(QLatin1String(nombre));
  caja->installEventFilter(new SoloDigitos(caja));
  return caja;
}

// With auto-repeat, holding the arrow down emits clicked again and again, and each one runs a full
// step of the constructor's paso.
QToolButton* flecha(QWidget* padre, Qt::ArrowType tipo, const QString& nombre) {
  auto* b = new QToolButton(padre);
  b->setObjectName(nombre);
  b->setArrowType(tipo);
  b->setAutoRepeat(true);
  return b;
}

// The position of each text in elementos matters: cargar selects by the stored number and escribir
// stores the index, so the texts are only labels for 0, 1, 2 and so on.
QComboBox* lista(QWidget* padre, const char* nombre, const QStringList& elementos) {
  auto* c = new QComboBox(padre);
  c->setObjectName(QLatin1String(nombre));
  c->addItems(elementos);
  return c;
}

// A new QSpinBox accepts 0 to 99 and setValue clips to its range. With the default, a size of 250
// would be shown as 99 and written back as 99 on accepting.
QSpinBox* tamano(QWidget* padre, const char* nombre) {
  auto* s = new QSpinBox(padre);
  s->setObjectName(QLatin1String(nombre));
  s->setRange(INT_MIN, INT_MAX);  // no bounds: the grid replaces what is too small where it is used
  return s;
}

// An index of a list as the stored number: an index that is not there keeps the old value.
void desdeLista(const QComboBox* c, int& valor) {
  if (c->currentIndex() >= 0) valor = c->currentIndex();
}

// Carries over the family, size, bold, italic and underline; other traits of the chosen font are
// dropped. pointSizeF gives -1 for a font whose size was set in pixels, and 10 points is used
// then.
report::FontSpec fuenteDeQFont(const QFont& f) {
  report::FontSpec s;
  s.family = f.family();
  s.size = f.pointSizeF() > 0 ? f.pointSizeF() : 10;
  s.bold = f.bold();
  s.italic = f.italic();
  s.underline = f.underline();
  return s;
}

}  // namespace

// Held in a static variable so that it can be replaced for all dialogs at once. A colour not yet
// set opens the chooser on white. QColorDialog reports a cancel by returning an invalid colour, so
// color is assigned only after that check and keeps its value otherwise.
TGridBoletPropertyForm::ElegirColor TGridBoletPropertyForm::elegirColor = [](QWidget* padre,
                                                                             QColor& color) {
  const QColor nuevo = QColorDialog::getColor(color.isValid() ? color : QColor(Qt::white), padre);
  if (!nuevo.isValid()) return false;
  color = nuevo;
  return true;
};

// On cancel getFont still returns a font, so its result says nothing about the user's choice; ok
// decides whether fuente is replaced.
TGridBoletPropertyForm::ElegirFuente TGridBoletPropertyForm::elegirFuente =
    [](QWidget* padre, report::FontSpec& fuente) {
      bool ok = false;
      const QFont nueva = QFontDialog::getFont(&ok, fuente.toFont(), padre);
      if (ok) fuente = fuenteDeQFont(nueva);
      return ok;
    };

// Creates the widgets, lays them out and connects the buttons, but puts no grid values in them:
// that is the work of cargar. The widgets are children of the dialog or of its group boxes, so Qt
// deletes them with it.
TGridBoletPropertyForm::TGridBoletPropertyForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GridBoletPropertyForm"));
  setWindowTitle(QStringLiteral("Rejillas de notas"));

  GBPintar = new QGroupBox(QStringLiteral("Pintar"), this);
  // The order is the meaning of BrushStyle in the grid: 0 is "Sólido", 1 "Transparente" and 7
  // "Cruzado en diagonal". Putting an entry in the middle would give the numbers already stored
  // another style.
  BrushStyleComboBox =
      lista(GBPintar, "BrushStyleComboBox",
            {QStringLiteral("Sólido"), QStringLiteral("Transparente"), QStringLiteral("Horizontal"),
             QStringLiteral("Vertical"), QStringLiteral("Diagonal descendente"),
             QStringLiteral("Diagonal ascendente"), QStringLiteral("Cruzado"),
             QStringLiteral("Cruzado en diagonal")});
  BitBtn3 = new QPushButton(QStringLiteral("Color..."), GBPintar);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  auto* pintar = new QGridLayout(GBPintar);
  pintar->addWidget(new QLabel(QStringLiteral("Estilo"), GBPintar), 0, 0);
  pintar->addWidget(BrushStyleComboBox, 0, 1);
  pintar->addWidget(BitBtn3, 1, 1);

  GBLapiz = new QGroupBox(QStringLiteral("Lápiz"), this);
  // Positions 0 to 11 are the grid's PenMode values, and the seven entries of the next list, 0 to
  // 6, are its PenStyle values; the order of both must stay.
  PenModeComboBox =
      lista(GBLapiz, "PenModeComboBox",
            {QStringLiteral("Copiar"), QStringLiteral("Copiar invertido"), QStringLiteral("Negro"),
             QStringLiteral("Blanco"), QStringLiteral("Sin cambio"), QStringLiteral("Invertir"),
             QStringLiteral("Unir"), QStringLiteral("Unir invertido"), QStringLiteral("Enmascarar"),
             QStringLiteral("Enmascarar invertido"), QStringLiteral("O exclusivo"),
             QStringLiteral("O exclusivo invertido")});
  PenStyleComboBox =
      lista(GBLapiz, "PenStyleComboBox",
            {QStringLiteral("Continuo"), QStringLiteral("Guiones"), QStringLiteral("Puntos"),
             QStringLiteral("Guion y punto"), QStringLiteral("Guion y dos puntos"),
             QStringLiteral("Invisible"), QStringLiteral("Dentro del marco")});
  PenWidthSpinEdit = cajaDeDigitos(GBLapiz, "PenWidthSpinEdit");
  PenWidthSpinEdit->setFixedWidth(ui::widthForChars(PenWidthSpinEdit, 2, 12));
  PenWidthUp = flecha(GBLapiz, Qt::UpArrow, QStringLiteral("PenWidthUp"));
  PenWidthDown = flecha(GBLapiz, Qt::DownArrow, QStringLiteral("PenWidthDown"));
  BitBtn4 = new QPushButton(QStringLiteral("Color..."), GBLapiz);
  BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
  auto* lapiz = new QGridLayout(GBLapiz);
  lapiz->addWidget(new QLabel(QStringLiteral("Modo"), GBLapiz), 0, 0);
  lapiz->addWidget(PenModeComboBox, 0, 1, 1, 3);
  lapiz->addWidget(new QLabel(QStringLiteral("Estilo"), GBLapiz), 1, 0);
  lapiz->addWidget(PenStyleComboBox, 1, 1, 1, 3);
  lapiz->addWidget(new QLabel(QStringLiteral("Ancho"), GBLapiz), 2, 0);
  auto* ancho = new QHBoxLayout;
  ancho->setSpacing(0);
  ancho->addWidget(PenWidthSpinEdit);
  ancho->addWidget(PenWidthUp);
  ancho->addWidget(PenWidthDown);
  ancho->addStretch();
  lapiz->addLayout(ancho, 2, 1, 1, 3);
  lapiz->addWidget(BitBtn4, 3, 1, 1, 3);

  // Columns and rows travel through the dialog unchanged: the report card sizes the grid.
  ColumnsEdit = cajaDeDigitos(this, "ColumnsEdit");
  RowsEdit = cajaDeDigitos(this, "RowsEdit");
  ColumnsUp = flecha(this, Qt::UpArrow, QStringLiteral("ColumnsUp"));
  ColumnsDown = flecha(this, Qt::DownArrow, QStringLiteral("ColumnsDown"));
  RowsUp = flecha(this, Qt::UpArrow, QStringLiteral("RowsUp"));
  RowsDown = flecha(this, Qt::DownArrow, QStringLiteral("RowsDown"));
  auto* etiquetaColumnas = new QLabel(QStringLiteral("Columnas"), this);
  auto* etiquetaFilas = new QLabel(QStringLiteral("Filas"), this);
  // These widgets are in no layout, so if shown they would lie over the dialog's other contents.
  // They must still exist: cargar writes the grid's dimensions into the two boxes and escribir
  // reads them from there.
  for (QWidget* w :
       std::initializer_list<QWidget*>{ColumnsEdit, RowsEdit, ColumnsUp, ColumnsDown, RowsUp,
                                       RowsDown, etiquetaColumnas, etiquetaFilas})
    w->hide();

  TransparentCheckBox = new QCheckBox(QStringLiteral("transparente"), this);
  TransparentCheckBox->setObjectName(QStringLiteral("TransparentCheckBox"));
  FCJoinedCheckBox = new QCheckBox(QStringLiteral("1a. columna añadida"), this);
  FCJoinedCheckBox->setObjectName(QStringLiteral("FCJoinedCheckBox"));
  FRJoinedCheckBox = new QCheckBox(QStringLiteral("1a. fila añadida"), this);
  FRJoinedCheckBox->setObjectName(QStringLiteral("FRJoinedCheckBox"));
  DFRLCheckBox = new QCheckBox(QStringLiteral("Trazar 1a. línea de fila"), this);
  DFRLCheckBox->setObjectName(QStringLiteral("DFRLCheckBox"));

  FirstColBitBtn = new QPushButton(QStringLiteral("Color 1a. columna..."), this);
  FirstColBitBtn->setObjectName(QStringLiteral("FirstColBitBtn"));
  FirstRowBitBtn = new QPushButton(QStringLiteral("Color 1a. fila..."), this);
  FirstRowBitBtn->setObjectName(QStringLiteral("FirstRowBitBtn"));
  FirstCellBitBtn = new QPushButton(QStringLiteral("Color 1a. celda..."), this);
  FirstCellBitBtn->setObjectName(QStringLiteral("FirstCellBitBtn"));

  // Both the texts and the titles use these two lists, and the index is the stored alignment: 0
  // none, 2 centred, with 1 and 3 the two sides. A change in order here alters all four alignment
  // boxes.
  const QStringList vertical{QStringLiteral("Ninguno"), QStringLiteral("Arriba"),
                             QStringLiteral("Centrado"), QStringLiteral("Abajo")};
  const QStringList horizontal{QStringLiteral("Ninguno"), QStringLiteral("Izquierda"),
                               QStringLiteral("Centrado"), QStringLiteral("Derecha")};
  // The texts' settings beside the titles' ones, each font button over its alignments.
  auto* GBTextos = new QGroupBox(QStringLiteral("Textos"), this);
  BFuenteTexto = new QPushButton(QStringLiteral("Fuente texto..."), GBTextos);
  BFuenteTexto->setObjectName(QStringLiteral("BFuenteTexto"));
  CBAlignVertTextos = lista(GBTextos, "CBAlignVertTextos", vertical);
  CBAlignHorizTextos = lista(GBTextos, "CBAlignHorizTextos", horizontal);
  auto* textos = new QGridLayout(GBTextos);
  textos->addWidget(BFuenteTexto, 0, 0, 1, 2);
  textos->addWidget(new QLabel(QStringLiteral("Alineación. vertical"), GBTextos), 1, 0);
  textos->addWidget(CBAlignVertTextos, 1, 1);
  textos->addWidget(new QLabel(QStringLiteral("Alineación. Horiz."), GBTextos), 2, 0);
  textos->addWidget(CBAlignHorizTextos, 2, 1);
  auto* GBTitulos = new QGroupBox(QStringLiteral("Títulos"), this);
  BFuenteTitulos = new QPushButton(QStringLiteral("Fuente títulos..."), GBTitulos);
  BFuenteTitulos->setObjectName(QStringLiteral("BFuenteTitulos"));
  CBAlignVertTitulos = lista(GBTitulos, "CBAlignVertTitulos", vertical);
  CBAlignHorizTitulos = lista(GBTitulos, "CBAlignHorizTitulos", horizontal);
  auto* titulos = new QGridLayout(GBTitulos);
  titulos->addWidget(BFuenteTitulos, 0, 0, 1, 2);
  titulos->addWidget(new QLabel(QStringLiteral("Alineación. vertical"), GBTitulos), 1, 0);
  titulos->addWidget(CBAlignVertTitulos, 1, 1);
  titulos->addWidget(new QLabel(QStringLiteral("Alineación. Horiz."), GBTitulos), 2, 0);
  titulos->addWidget(CBAlignHorizTitulos, 2, 1);

  GBTamanos = new QGroupBox(QStringLiteral("Tamaño de las columnas y las filas (en pixels)"), this);
  SELongNombreAsig = tamano(GBTamanos, "SELongNombreAsig");
  SELongTextoNotas = tamano(GBTamanos, "SELongTextoNotas");
  SELongAbrevNotas = tamano(GBTamanos, "SELongAbrevNotas");
  SELongTextoObs = tamano(GBTamanos, "SELongTextoObs");
  SEAltoLinea = tamano(GBTamanos, "SEAltoLinea");
  auto* tamanos = new QGridLayout(GBTamanos);
  // Each pair becomes one row of the grid layout. The labels are narrow strings with accents,
  // hence fromUtf8 in the loop.
  const std::pair<const char*, QSpinBox*> filas[] = {
      {"Nombre de las asignaturas:", SELongNombreAsig},
      {"Texto de las notas:", SELongTextoNotas},
      {"Abreviatura de las notas:", SELongAbrevNotas},
      {"Texto de las observaciones:", SELongTextoObs},
      {"Alto de línea mínima", SEAltoLinea}};
  int fila = 0;
  for (const auto& [etiqueta, caja] : filas) {
    tamanos->addWidget(new QLabel(QString::fromUtf8(etiqueta), GBTamanos), fila, 0);
    // fila goes up only here, after the label has used it, so that the label and its box share a
    // row.
    tamanos->addWidget(caja, fila++, 1);
  }

  OkButton = new QPushButton(QStringLiteral("Aceptar"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  CancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  ui::makeOkButton(this, OkButton);
  ui::makeCancelButton(this, CancelButton);

  auto* marcas = new QVBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{TransparentCheckBox, FCJoinedCheckBox,
                                                    FRJoinedCheckBox, DFRLCheckBox})
    marcas->addWidget(w);
  auto* colores = new QVBoxLayout;
  for (QWidget* w :
       std::initializer_list<QWidget*>{FirstColBitBtn, FirstRowBitBtn, FirstCellBitBtn})
    colores->addWidget(w);
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(GBPintar);
  arriba->addWidget(GBLapiz);
  auto* medio = new QHBoxLayout;
  medio->addLayout(marcas);
  medio->addLayout(colores);
  auto* fuentes = new QHBoxLayout;
  fuentes->addWidget(GBTextos);
  fuentes->addWidget(GBTitulos);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(OkButton);
  botones->addWidget(CancelButton);
  auto* capas = new QVBoxLayout(this);
  capas->addLayout(arriba);
  capas->addLayout(medio);
  capas->addLayout(fuentes);
  capas->addWidget(GBTamanos);
  capas->addLayout(botones);

  // The down button of the pen width stops at 1; the up button has no limit.
  auto paso = [](QLineEdit* caja, int delta, int minimo) {
    // Text that is not a number counts as the minimum before the step is added. With a minimum of
    // 1, "3" and +1 give 4, "1" and -1 give 0, raised to 1, and an empty box gives 2 going up and
    // 1 going down.
    bool ok = false;
    const int v = caja->text().toInt(&ok);
    caja->setText(QString::number(qMax(minimo, (ok ? v : minimo) + delta)));
  };
  // paso is a local of the constructor and the click comes long after it has ended, so these
  // lambdas hold a copy of it; capturing it by reference would leave them with a dead object. The
  // pen width has a minimum of 1, columns and rows one of 0.
  connect(PenWidthUp, &QToolButton::clicked, this, [=, this] { paso(PenWidthSpinEdit, 1, 1); });
  connect(PenWidthDown, &QToolButton::clicked, this, [=, this] { paso(PenWidthSpinEdit, -1, 1); });
  connect(ColumnsUp, &QToolButton::clicked, this, [=, this] { paso(ColumnsEdit, 1, 0); });
  connect(ColumnsDown, &QToolButton::clicked, this, [=, this] { paso(ColumnsEdit, -1, 0); });
  connect(RowsUp, &QToolButton::clicked, this, [=, this] { paso(RowsEdit, 1, 0); });
  connect(RowsDown, &QToolButton::clicked, this, [=, this] { paso(RowsEdit, -1, 0); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { colorDe(ColorBrocha); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { colorDe(ColorPluma); });
  connect(FirstCellBitBtn, &QPushButton::clicked, this, [this] { colorDe(ColorPrimeraCelda); });
  connect(FirstRowBitBtn, &QPushButton::clicked, this, [this] { colorDe(ColorPrimeraFila); });
  connect(FirstColBitBtn, &QPushButton::clicked, this, [this] { colorDe(ColorPrimeraColumna); });
  connect(BFuenteTexto, &QPushButton::clicked, this, [this] { fuenteDe(CopiaFuenteTexto); });
  connect(BFuenteTitulos, &QPushButton::clicked, this, [this] { fuenteDe(CopiaFuenteTitulos); });
}

// The chooser works on a copy, so even one that alters its argument and then returns false leaves
// the held colour unchanged. An empty elegirColor makes the button do nothing; calling an empty
// std::function would throw.
void TGridBoletPropertyForm::colorDe(QColor& color) {
  QColor copia = color;
  if (elegirColor && elegirColor(this, copia)) color = copia;
}

// Follows the same pattern as colorDe: the held font is replaced only when the chooser returns
// true, and the grid sees it only through escribir.
void TGridBoletPropertyForm::fuenteDe(report::FontSpec& fuente) {
  report::FontSpec copia = fuente;
  if (elegirFuente && elegirFuente(this, copia)) fuente = copia;
}

// Must run before escribir, which writes back the whole set of values: on a form that was never
// loaded, the held colours would still be invalid and would replace the grid's.
void TGridBoletPropertyForm::cargar(const TQRDesignGridBolet& g) {
  ColorBrocha = g.BrushColor;
  ColorPluma = g.PenColor;
  ColorPrimeraCelda = g.FirstCellColor;
  ColorPrimeraFila = g.FirstRowColor;
  ColorPrimeraColumna = g.FirstColumnColor;
  ColumnsEdit->setText(QString::number(g.Columns));
  RowsEdit->setText(QString::number(g.Rows));
  TransparentCheckBox->setChecked(g.Transparent);
  FCJoinedCheckBox->setChecked(g.FirstColumnJoined);
  FRJoinedCheckBox->setChecked(g.FirstRowJoined);
  DFRLCheckBox->setChecked(g.DrawFirstRowLine);
  // A number outside the list leaves the combo box with no entry selected and a current index of
  // -1. desdeLista recognises that in escribir and keeps the grid's number, unless the user has
  // picked an entry meanwhile. The other lists behave alike.
  BrushStyleComboBox->setCurrentIndex(g.BrushStyle);
  PenModeComboBox->setCurrentIndex(g.PenMode);
  PenStyleComboBox->setCurrentIndex(g.PenStyle);
  PenWidthSpinEdit->setText(QString::number(g.PenWidth));
  CopiaFuenteTexto = g.FuenteTexto;
  CopiaFuenteTitulos = g.FuenteTitulos;
  SELongNombreAsig->setValue(g.LongNombreAsig);
  SELongTextoNotas->setValue(g.LongTextoNotas);
  SELongAbrevNotas->setValue(g.LongAbrevNotas);
  SELongTextoObs->setValue(g.LongTextoObs);
  SEAltoLinea->setValue(g.AltoLinea);
  CBAlignVertTextos->setCurrentIndex(g.AlignVertTextos);
  CBAlignVertTitulos->setCurrentIndex(g.AlignVertTitulos);
  CBAlignHorizTextos->setCurrentIndex(g.AlignHorizTextos);
  CBAlignHorizTitulos->setCurrentIndex(g.AlignHorizTitulos);
}

// The inverse of cargar. Nothing is asked or refused here: a value that cannot be read is skipped
// and the rest is still written, so the caller must already know that the user accepted.
void TGridBoletPropertyForm::escribir(TQRDesignGridBolet& g) const {
  bool ok = false;
  const int ancho = PenWidthSpinEdit->text().toInt(&ok);
  // toInt returns 0 when it fails, so without this check an emptied box would set the pen width to
  // 0 instead of keeping the old one.
  if (ok) g.PenWidth = ancho;
  g.BrushColor = ColorBrocha;
  g.PenColor = ColorPluma;
  g.FirstCellColor = ColorPrimeraCelda;
  g.FirstRowColor = ColorPrimeraFila;
  g.FirstColumnColor = ColorPrimeraColumna;
  g.FuenteTexto = CopiaFuenteTexto;
  g.FuenteTitulos = CopiaFuenteTitulos;
  // Columns first: when they are not a number, the rows are left as they are too.
  const int columnas = ColumnsEdit->text().toInt(&ok);
  if (ok) {
    // Each dimension is applied in its own call, so that good columns are kept when the rows
    // cannot be read. For a grid of 5 columns and 3 rows, "7" and an empty rows box give resize(7,
    // 3) and nothing more. The second call takes g.Columns as the first one left it.
    g.resize(columnas, g.Rows);
    const int filas = RowsEdit->text().toInt(&ok);
    if (ok) g.resize(g.Columns, filas);
  }
  g.Transparent = TransparentCheckBox->isChecked();
  g.FirstColumnJoined = FCJoinedCheckBox->isChecked();
  g.FirstRowJoined = FRJoinedCheckBox->isChecked();
  g.DrawFirstRowLine = DFRLCheckBox->isChecked();
  desdeLista(BrushStyleComboBox, g.BrushStyle);
  desdeLista(PenModeComboBox, g.PenMode);
  desdeLista(PenStyleComboBox, g.PenStyle);
  // Spin boxes hold a number at all times, so these five sizes need no check before they are
  // stored.
  g.LongNombreAsig = SELongNombreAsig->value();
  g.LongTextoNotas = SELongTextoNotas->value();
  g.LongAbrevNotas = SELongAbrevNotas->value();
  g.LongTextoObs = SELongTextoObs->value();
  g.AltoLinea = SEAltoLinea->value();
  desdeLista(CBAlignVertTextos, g.AlignVertTextos);
  desdeLista(CBAlignVertTitulos, g.AlignVertTitulos);
  desdeLista(CBAlignHorizTextos, g.AlignHorizTextos);
  desdeLista(CBAlignHorizTitulos, g.AlignHorizTitulos);
}

// Returns true only after "Aceptar". False does not mean that the grid is as it was, since its
// sizes may have been replaced, so a caller that tracks changes cannot rely on the result alone.
bool ShowGridBoletProperties(QWidget* parent, TQRDesignGridBolet& rejilla) {
  // The sizes are replaced before the dialog shows them, and stay replaced even if it is
  // cancelled: a grid never keeps a size the report card could not print with.
  rejilla.sustituirTamanos(true);
  auto* form = new TGridBoletPropertyForm(parent);
  form->cargar(rejilla);
  bool aceptado = false;
  // The form's result and values are read inside the callback, and the form pointer is not used
  // after this call. aceptado is captured by reference to carry the answer out to the return.
  ui::execAndDelete(form, [&](TGridBoletPropertyForm& f) {
    aceptado = f.result() == QDialog::Accepted;
    if (aceptado) f.escribir(rejilla);
  });
  return aceptado;
}

}  // namespace tav::designer
