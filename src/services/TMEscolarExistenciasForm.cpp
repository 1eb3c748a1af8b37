/*
 * Sets up the shared stock form for school material. A descriptor names the tables, grid columns,
 * captions, buttons and report template, and the constructor hands it to ExistenciasForm together
 * with the article to open on. Apart from the object name, nothing is done here once the base
 * class is built.
 */
#include "services/TMEscolarExistenciasForm.h"

#include "data/Field.h"
#include "data/TableDataset.h"

namespace tav::services {

namespace {

FamiliaExistencias Material() {
  // Works as a pair with camposFila: that list declares the MATERIAL column of the printed rows
  // and this function fills it from the article. A further column needs an entry there and a copy
  // here.
  auto copia = [](const data::TableDataset& articulo, data::TableDataset& fila) {
    fila.field(QStringLiteral("MATERIAL"))
        ->setValue(articulo.field(QStringLiteral("MATERIAL"))->value());
  };
  // Designated initializers have to follow the order in which FamiliaExistencias declares its
  // members, so a new entry cannot go just anywhere.
  return {.almacen = AlmacenMaterial(),
          .caption = QStringLiteral("Material Escolar: Altas y bajas"),
          .etiqueta = QStringLiteral("Proveedor"),
          .aviso = QStringLiteral("Seleccione un Proveedor"),
          .tablaNombres = QStringLiteral("PROVEED"),
          .columnasArticulo = {{.field = QStringLiteral("NUMERO"), .title = QString::fromUtf8("Cód.")},
                               {.field = QStringLiteral("MATERIAL"), .title = QString::fromUtf8("Descripción Material")},
                               {.field = QStringLiteral("PROVEEDOR"), .title = QStringLiteral("Proveedor")},
                               {.field = QStringLiteral("IMPORTE"), .title = QStringLiteral("Importe"), .mask = QStringLiteral("##0.00")},
                               {.field = QStringLiteral("IVA"), .title = QStringLiteral("IVA"), .mask = QStringLiteral("#0")}},
          .botonActual = QStringLiteral("Actual"),
          .ayudaActual = QStringLiteral("Imprime las existencias del Proveedor seleccionado"),
          .botonTodos = QStringLiteral("Todos"),
          .ayudaTodos = QStringLiteral("Imprime las existencias de todos los Proveedores"),
          .tablaNombresListado = QStringLiteral("TempMEx0"),
          .tablaFilasListado = QStringLiteral("TempMExi"),
          .plantilla = QStringLiteral("ExistPr.TLD"),
          .camposFila = {dbf::FieldDef::C(QStringLiteral("MATERIAL"), 40)},
          .copiaFila = copia};
}

}  // namespace

TMEscolarExistenciasForm::TMEscolarExistenciasForm(common::ContextoPrincipal& principal,
                                                   QWidget* parent, qint64 numero,
                                                   const QString& proveedor)
    : ExistenciasForm(principal, parent, Material(), numero, proveedor) {
  // Runs after the base constructor, so code there cannot rely on this name.
  setObjectName(QStringLiteral("MEscolarExistenciasForm"));
}

}  // namespace tav::services
