#pragma once
// The report designer's canvas: a report page with its bands, on which the user places, selects,
// moves, sizes and aligns the elements of a report definition. Every change is one step of the
// undo stack, so whatever the user does can be undone; the modified mark is the stack's.
//
// The page is drawn by the report renderer from the elements as the engine lays them out
// (DesignModel.h), so the designer shows what prints. Positions are kept in millimetres; the
// mouse works in screen pixels at 96 per inch times the zoom, and snaps to a grid of such pixels
// (at zoom 100) when snapping is on, with a step of its own across and down. How the page is
// shown and the steps of grid and keyboard are the designer's options (DesignerOptions.h).
#include <QList>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <optional>

#include "DesignModel.h"
#include "DesignerOptions.h"
#include "report/Report.h"

class QUndoStack;

namespace tav::report {
class TextMeasure;
}

namespace tav::design {

// An element of the report: its band (in reportBands() order) and its place in the band.
struct ElementRef {
  int band = -1;
  int index = -1;
  bool valid() const { return band >= 0 && index >= 0; }
  bool operator==(const ElementRef&) const = default;
  auto operator<=>(const ElementRef&) const = default;
};

// What the next click on a band inserts.
enum class Tool {
  Select,
  Label,
  Memo,
  Image,
  Shape,
  SystemValue,
  Field,
  FieldImage,
  Expression,
  Chart,
  RichText,
  CheckBox,
  Grid,   // the designer's grid (report/DesignGrid.h)
  Plugin  // a program element, made by the plug-in maker from the armed code
};

enum class Alignment {
  Left,
  Right,
  Top,
  Bottom,
  CentresHorizontally,  // centres on one vertical line, that of the first selected
  CentresVertically,
  CentreInBandHorizontally,
  CentreInBandVertically,
  SpaceEquallyHorizontally,
  SpaceEquallyVertically
};

// The engine's elements a shape can be, in the order the shape lists show them.
enum class Shape {
  Circle,
  HorizontalLine,
  Rectangle,
  LinesLeftRight,
  LinesTopBottom,
  VerticalLine
};
Shape shapeOf(const report::Element& e);
void setShape(report::Element& e, Shape shape);
// The shapes as the user knows them, in Shape's order.
QStringList shapeCaptions();

class Canvas;

class ReportDesigner : public QScrollArea {
  Q_OBJECT
 public:
  // Makes a program element for an element code (null for an unknown code).
  using PluginMaker = std::function<std::shared_ptr<report::ElementPlugin>(int code)>;

  explicit ReportDesigner(QWidget* parent = nullptr);
  ~ReportDesigner() override;

  // Plug-in elements: read from files, copied for undo and the clipboard.
  void setPluginFactory(report::PluginFactory factory);
  const report::PluginFactory& pluginFactory() const { return factory_; }
  void setPluginMaker(PluginMaker maker) { maker_ = std::move(maker); }
  // Finishes an element the user drops before it is inserted (a program element's kind, a
  // chart's set-up), so that the insertion is one undo step.
  void setNewElementPreparer(std::function<void(report::Element&)> prepare) {
    preparer_ = std::move(prepare);
  }

  // The model. setReport() starts afresh: no selection, no undo, unmodified.
  const report::Report& report() const { return model_; }
  void setReport(report::Report report);
  // Reads or writes a template file; the model is unchanged on failure, with a Spanish message.
  bool load(const QString& fileName, QString* error);
  bool save(const QString& fileName, QString* error);  // unmodified after it
  // A new model: every element removed, the bands kept as they are; unmodified, no undo.
  void removeAllElements();

  int bandCount() const;
  QString bandName(int band) const;
  const report::Band* band(int band) const;
  // The band whose kind is `kind` (the first such), or -1.
  int bandIndex(report::BandKind kind) const;
  const report::Element* element(ElementRef ref) const;

  // Changes, each one undo step named by `text`.
  ElementRef insertElement(int band, report::Element element, const QString& text = {});
  void changeElements(const QList<ElementRef>& refs,
                      const std::function<void(report::Element&)>& change, const QString& text);
  void changeReport(const std::function<void(report::Report&)>& change, const QString& text);
  void setElementRect(ElementRef ref, const QRectF& rectMm);
  void moveSelection(double dxMm, double dyMm);
  void deleteSelection();
  void cut();
  void copy();
  void paste();
  void bringToFront();
  void sendToBack();
  void align(Alignment how);
  // Whether an alignment can be applied to the selection now.
  bool canAlign(Alignment how) const;
  // The frame switch: all four sides of the selected elements' frames on, or all off when the
  // first of them shows one; their width and colour stay. A grid (the designer's, or one built on
  // it) draws a frame of its own, the one its dialog shows: that is the one switched. One undo
  // step.
  void switchFrame();
  // Opens the property dialog of an ordinary element (the grid's own dialog for the designer's
  // grid) and applies what the user changed as one undo step. `fields`: the names offered for a
  // field. True when something changed.
  bool editElementProperties(ElementRef ref, const QStringList& fields = {});

  // A band can be selected on its own (a click on it away from its elements); selecting elements
  // leaves it. -1 when none.
  int selectedBand() const { return selectedBand_; }
  void selectBand(int band);
  // Turns a band of the report's own (title, headers, detail, summary, footer) or of a group into
  // another of those kinds, with its elements, when the report has none of that kind yet. A group
  // header or footer groups the detail rows by `groupExpression`: the band goes to the group of
  // that expression, made (innermost) when there is none or its place is taken; a group left with
  // no band is removed. Bands of sub-details stay as they are. One undo step; false when it
  // cannot be done (the place is taken, no expression for a group band).
  bool setBandKind(int band, report::BandKind kind, const QString& groupExpression = {});
  // The expression a group band groups by; empty for a band of no group.
  QString groupExpression(int band) const;

  // Selection.
  QList<ElementRef> selection() const { return selection_; }
  void setSelection(const QList<ElementRef>& refs);
  void clearSelection() { setSelection({}); }

  // Insertion: the next click on a band (or a rectangle drawn on it) inserts an element of the
  // armed kind; without `sticky`, the designer goes back to selecting afterwards.
  void arm(Tool tool, int pluginCode = 0, bool sticky = false);
  Tool armedTool() const { return tool_; }
  // Inserts an element of the armed kind at a point of a band (mm inside it), as a click would.
  ElementRef insertArmed(int band, const QPointF& atMm);
  // Inserts an element of the armed kind over a rectangle drawn on a band (mm inside it): the
  // element is the rectangle drawn, whatever size its kind would have taken.
  ElementRef insertDrawn(int band, const QRectF& rectMm);

  // Zoom in percent: 100 by default; zoomIn doubles up to 300, zoomOut halves while the result
  // stays above 10.
  int zoom() const { return zoom_; }
  void setZoom(int percent);
  void zoomIn();
  void zoomOut();

  // Band names, frames, grid, keyboard steps and rulers; set, they show at once.
  const DesignerOptions& options() const { return options_; }
  void setOptions(const DesignerOptions& options);

  // A mark of a ruler: its distance from the page's edge in canvas pixels, whether it is a long,
  // middle or short one, and the number written beside a long one (empty when none).
  struct RulerMark {
    enum class Size { Short, Middle, Long };
    double at = 0;
    Size size = Size::Short;
    QString label;
  };
  // The marks of the ruler along the page's width (Qt::Horizontal) or its length, in the unit of
  // the options at the present zoom; none while the rulers are hidden.
  QList<RulerMark> rulerMarks(Qt::Orientation along) const;
  // The marks of a ruler `length` canvas pixels long at `pixelsPerMm`: a long one with its number
  // at every whole unit of ten (ten millimetres, ten characters) or inch, fewer numbers when they
  // would crowd, and no marks closer than the eye can part.
  static QList<RulerMark> rulerMarks(RulerUnit unit, Qt::Orientation along, double pixelsPerMm,
                                     double length);

  QUndoStack* undoStack() const { return undo_; }
  bool isModified() const;
  void setModified(bool modified);

  // The drawing surface (what the mouse acts on) and where things are on it, for the window and
  // for tests.
  QWidget* canvas() const;
  QRect elementRectOnCanvas(ElementRef ref) const;
  QPoint canvasPoint(int band, const QPointF& mm) const;
  QRect bandRectOnCanvas(int band) const;

  // Pixels at 96 per inch and zoom 100 from millimetres, and back (rounded to 0.01 mm).
  static int pixels(double mm);
  static double millimetres(double px);

 signals:
  void selectionChanged();
  // The selected element's name and its left and top in its band, in pixels at 96 per inch;
  // an empty name and zeros when none or several are selected.
  void showInfo(const QString& name, int xPixels, int yPixels);
  // The user asked for an element's properties (double click, Enter), or for the report's own
  // with an invalid reference (double click on the page away from any element).
  void editProperties(tav::design::ElementRef ref);
  void elementInserted(tav::design::ElementRef ref);
  // The user dropped an element of the armed kind on a band (after elementInserted).
  void elementDropped(tav::design::ElementRef ref);
  void modelChanged();
  void modifiedChanged(bool modified);
  void zoomChanged(int percent);

 private:
  friend class Canvas;
  friend class SnapshotCommand;
  void push(report::Report before, const QString& text);
  void restore(const report::Report& model);
  void modelReplaced();
  void keepValidSelection();
  report::Band* mutableBand(int band);
  // A position along one axis brought to that axis' grid when snapping is on (else rounded to
  // a hundredth of a millimetre).
  double snapMm(double mm, Qt::Orientation axis) const;
  QString uniqueName(const report::Element& e) const;
  report::Element newElement(Tool tool, int code, const QPointF& atMm) const;
  ElementRef insertNew(int band, const QPointF& atMm, const std::optional<QPointF>& toMm);
  void emitInfo();

  report::Report model_;
  report::PluginFactory factory_;
  PluginMaker maker_;
  std::function<void(report::Element&)> preparer_;
  QList<ElementRef> selection_;
  int selectedBand_ = -1;
  Tool tool_ = Tool::Select;
  int code_ = 0;
  bool sticky_ = false;
  int zoom_ = 100;
  DesignerOptions options_;
  QUndoStack* undo_ = nullptr;
  Canvas* canvas_ = nullptr;
  std::unique_ptr<report::TextMeasure> measure_;
};

}  // namespace tav::design
