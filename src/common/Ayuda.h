#pragma once
// "&Ayuda" of the forms: the help file of the program folder, opened by the system.
class QWidget;

namespace tav::common {

class ContextoPrincipal;

void MostrarAyuda(QWidget* owner, const ContextoPrincipal& Principal, int contexto);

}  // namespace tav::common
