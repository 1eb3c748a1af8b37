#pragma once
// "&Ayuda": the help file of the program folder, opened with the desktop. A browsable copy of it
// (TAV32p.htm, .html or .pdf) is preferred to the old TAV32p.HLP, which the desktop cannot show
// itself.
//
// Topics. A form asks for the topic of its help context number; the browsable copies mark each
// topic with an anchor of that number: in the HTML copy an element whose id (or an <a> whose
// name) is the number, such as <h2 id="82200">Textos para imprimir</h2>; in the PDF copy a named
// destination of that name. The file is then opened at "#82200" ("#nameddest=82200" for the
// PDF); context 0 is the contents, the top of the file. The old file is always opened at its top.
//
// Keyword search ("&Buscar Ayuda sobre..."): the headings of the HTML copy that carry an id are
// its topics; the dialog TBuscarAyudaForm lists them, narrowed by the words typed, and opens the
// one chosen. Without an HTML copy the viewer's own search is the only one: the file is opened
// at its contents.
#include <QList>
#include <QString>

class QWidget;

namespace tav::common {

class ContextoPrincipal;

// The name the help file goes by.
inline constexpr const char* kFicheroAyuda = "TAV32p.HLP";

// One topic of the HTML copy: its heading's text and its anchor.
struct TemaAyuda {
  QString titulo;
  QString ancla;
  bool operator==(const TemaAyuda&) const = default;
};

// The help file the program folder holds, the browsable copies first; empty when none.
QString FicheroAyuda(const ContextoPrincipal& Principal);

// Opens the help file through the context's services at the topic of `contexto` (0: the
// contents). Without one in the program folder, or when the desktop cannot open it, a message
// box says so.
void MostrarAyuda(QWidget* owner, ContextoPrincipal& Principal, int contexto);

// The topics of an HTML help text, in the order they appear: each heading (h1 to h6) with an id,
// its text without markup; headings without text are left out.
QList<TemaAyuda> TemasAyuda(const QString& html);

// "&Buscar Ayuda sobre...": the topics' dialog over the HTML copy, else the help's contents.
void BuscarAyuda(QWidget* owner, ContextoPrincipal& Principal);

// Opens the help file `fichero` at `ancla` (none: its top); false, after saying so, when the
// desktop could not.
bool AbrirAyudaEn(QWidget* owner, ContextoPrincipal& Principal, const QString& fichero,
                  const QString& ancla);

}  // namespace tav::common
