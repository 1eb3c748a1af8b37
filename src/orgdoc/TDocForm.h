#pragma once
// "Documento de Organización de Centros": the user picks one of the document's pages and has it
// built and printed ("&Elaborar"), or first walks through the data it depends on with the
// assistant ("&Asistente"). The window reads the settings of the year and of the previous school
// year once as it opens; while it is open every report can show the school years through the
// variables CURSOAC and CURSOAN.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

#include "orgdoc/ContextoDoc.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tav::report {
class VariableScope;
}  // namespace tav::report

namespace tav::orgdoc {

// One entry of the page list: its code and its caption, letter for letter.
struct PaginaDoc {
  QString codigo;
  QString titulo;
};
// The 48 pages in the order of the list.
const QList<PaginaDoc>& PaginasDelDoc();
// The code of a caption: the five characters after its first "Pag ", without the blanks around
// them, at most 10 characters.
QString CodigoDePagina(const QString& titulo);

// The settings of DOC.INI in `carpeta` (a host folder; empty: no file, every default) with the
// widths and defaults of the current year, or of the previous year when `anterior`.
AjustesDoc LeerAjustesDoc(const QString& carpeta, bool anterior);

// The user's level (0, 1 or 2) for the menu entry of letter `entrada` under the heading of letter
// `cabecera`, as the main window gives it: the heading's level when the heading is restricted,
// else the entry's own code.
int NivelDeEntrada(const common::ContextoPrincipal& p, const QString& cabecera,
                   const QString& entrada);

class TDocForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 70400;  // its topic of the help, opened with F1

  explicit TDocForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TDocForm() override;

  common::ContextoPrincipal& Principal;

  QListWidget* ListBoxPagina = nullptr;
  QPlainTextEdit* MemoExplica = nullptr;
  QPushButton* BotonElaborar = nullptr;
  QPushButton* BotonExperto = nullptr;
  QPushButton* BitBtn1 = nullptr;

  ContextoDoc& Contexto() { return Contexto_; }
  // The builds the window dispatches to: the whole document's unless others are put in their
  // place (the table must outlive the window).
  void PonerPaginas(const TablaPaginas& paginas) { Paginas_ = &paginas; }

  // The selected page's code stored, its build run; the name of its template (empty with no
  // page selected).
  QString NombreDoc();
  // Previous school year: its number, folder (from the workstation's school years of this
  // centre) and settings.
  void GetDatosCursoAnterior();

 private:
  void ListBoxPaginaChange();
  void BotonElaborarClick();
  void BotonExpertoClick();
  // Builds the selected page and prints it unless the build refused it.
  void ElaborarEImprimir();
  bool HayPagina();
  void MostrarNota();

  ContextoDoc Contexto_;
  const TablaPaginas* Paginas_ = &PaginasDoc();
  QStringList Nota_;  // the lines of MemoExplica
  std::unique_ptr<report::VariableScope> Variables_;
};

// Opens the window modally (owned by the application) and frees it when it closes.
void MostrarDOC(common::ContextoPrincipal& principal);

// For as long as the object lives, every report answers CURSOAC with school year `ano` ("2004/2005"
// for 2004) and CURSOAN with the year before.
std::unique_ptr<report::VariableScope> VariablesDelDoc(int ano);

}  // namespace tav::orgdoc
