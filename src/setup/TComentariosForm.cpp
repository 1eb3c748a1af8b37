/*
 * Describes the comments table COMENTAR to the base form for numbered texts, which does the work;
 * the class itself adds no behaviour. The description has two layers: the settings shared by the
 * code-table forms, and those for the texts, their numbering and their printing.
 */
#include "setup/TComentariosForm.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::DefinicionTextos;
using common::TTextosNumeradosForm;

using tav::ui::GridColumn;

namespace {

DefinicionTextos definicion() {
  DefinicionTextos t;
  // A reference into t, so what is set through d is returned with it; a copy would be lost.
  DefinicionFamilia& d = t.familia;
  d.objeto = QStringLiteral("ComentariosForm");
  d.titulo = QStringLiteral("Definición de Comentarios");
  d.tabla = QStringLiteral("COMENTAR");
  d.orden = QStringLiteral("ABREVCOM");
  d.columnas = {
      {.field = QStringLiteral("ABREVCOM"), .title = QStringLiteral("Código"), .width = 7},
      {.field = QStringLiteral("COMENTAR"),
       .title = QStringLiteral("Contenido"),
       .width = 50,
       .editor = GridColumn::Editor::Memo}};
  // Added with |= so that the buttons the definition already has are kept.
  d.botones |= tav::ui::NavButton::BackPage;
  d.botones |= tav::ui::NavButton::ForwardPage;
  d.pagina = 13;
  d.clave = {.campo = QStringLiteral("ABREVCOM"),
             .mensaje = QStringLiteral("YA EXISTE OTRO COMENTARIO CON IGUAL CÓDIGO")};
  d.textoCancelar = QStringLiteral("Cancelar");
  d.alto = 480;
  // The table and its memo field share the name COMENTAR; here it means the field.
  t.campoTexto = QStringLiteral("COMENTAR");
  t.tituloTexto = QStringLiteral("Contenido");
  t.tablaNumeros = QStringLiteral("TempComN");
  t.campoNumeros = QStringLiteral("ABREVCOM2");
  t.tablaSeleccion = QStringLiteral("TempCom0");
  // 999 is the highest number that fits a three-character code.
  t.limite = QStringLiteral("No puede haber más de 999 Comentarios");
  t.ningunoMarcado = QStringLiteral("No ha seleccionado ningún Comentario a imprimir");
  t.plantillaTodos = QStringLiteral("COMENTAR.TLD");
  t.plantillaSeleccion = QStringLiteral("COMENT_0.TLD");
  t.instrucciones = {
      QStringLiteral("Marque los Comentarios que desee imprimir por medio de un doble clic"),
      QStringLiteral(
          "Haga un doble 'click' con el botón izquierdo del ratón sobre el Contenido que "
          "desee editar ")};
  return t;
}

}  // namespace

TComentariosForm::TComentariosForm(ContextoPrincipal& principal, QWidget* parent)
    : TTextosNumeradosForm(principal, definicion(), parent) {}

}  // namespace tav::setup
