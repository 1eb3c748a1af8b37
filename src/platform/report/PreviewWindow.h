#pragma once
// The report preview: page view with zoom and page navigation, print and export to
// PDF. It paints through the same renderer as the printer.

#include "Page.h"

#include <QDialog>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace tav::report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(Document doc, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    int currentPage() const;
    void goToPage(int page);   // 1-based
    double zoom() const;
    void setZoom(double factor);
    const Document& document() const { return doc_; }

private:
    void updatePageLabel();
    void printClicked();
    void exportClicked();

    Document doc_;
    std::unique_ptr<QPrinter> printer_;
    QPrintPreviewWidget* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
};

// Shows the preview modally.
void showPreview(const Document& doc, const QString& title, QWidget* parent = nullptr);

}  // namespace tav::report
