#pragma once
// "&Ayuda": the help file of the program folder, opened with the desktop. A browsable copy of it
// (TAV32p.htm, .html or .pdf) is preferred to the old TAV32p.HLP, which the desktop cannot show
// itself. The desktop viewer opens the file at its contents: a topic cannot be asked for.
class QWidget;

namespace tav::common {

class ContextoPrincipal;

// The name the help file goes by.
inline constexpr const char* kFicheroAyuda = "TAV32p.HLP";

// Opens the help file through the context's services (`contexto` names the form's topic). Without
// one in the program folder, or when the desktop cannot open it, a message box says so.
void MostrarAyuda(QWidget* owner, ContextoPrincipal& Principal, int contexto);

}  // namespace tav::common
