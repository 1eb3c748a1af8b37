#pragma once
// What the three record-book forms (generic, Cantabria, Madrid) have in common is a form; what
// differs between them is data, kept here: the pages each variant shows for each stage with their
// captions and fields, the page-print buttons and the templates they run, the academic-history
// pages of the two regional variants and their print buttons. The form and the tests read these
// tables; nothing else decides a caption or a template name.
#include <QList>
#include <QString>
#include <QStringList>

namespace tav::pupils {

enum class VarianteExpediente { Generica, Cantabria, Madrid };
// The stage as the record book tells them apart: the ESO and Primaria level codes of DOC.INI,
// every other level. The generic variant has no pages of its own for Primaria.
enum class EtapaExpediente { ESO, Primaria, Otra };

// One line of a page. Fields named "ALUMNOS.X" are the pupil's own, shown read-only; every other
// field is of the page's table (ALUEXPED, or ALUEXPED_HA on the history pages).
struct ElementoPagina {
  enum class Tipo {
    Titulo,    // a caption alone (a heading, a note)
    Linea,     // a caption and one edit per field, side by side
    Memo,      // a caption and a long text
    Marca,     // a check box on a logical field
    Rejilla,   // a caption over rows of edits: one column per entry of `columnas`
    Coletilla,  // a final-page formula box: `campos[0]` holds `valor` when it is ticked
    Imprimir    // a print button of a history page: object name `valor`, template `campos[0]`
                // (no template: the final page chosen by the level; an empty one: prints nothing);
                // the template prints the lines since the page's previous button
  };
  struct Columna {
    QString titulo;
    QStringList campos;  // one per row
  };
  Tipo tipo;
  QString texto;
  QStringList campos;
  QList<Columna> columnas;
  QString valor;
};
using Pagina = QList<ElementoPagina>;

// A print button of a page: its caption, its object name, and the template it runs for each
// stage (empty: the button fills TempAlum and prints nothing).
struct BotonImpresion {
  QString texto;
  QString nombre;
  QString plantillas[3];  // by EtapaExpediente
  QString Plantilla(EtapaExpediente e) const { return plantillas[int(e)]; }
};

// What differs between the variants besides their pages.
struct DefinicionVariante {
  VarianteExpediente variante;
  QString clase;        // the form's class name
  int paginas;          // record-book tabs before "Notas": 2 or 3
  bool primariaPropia;  // Primaria has pages of its own
  bool identificacion;  // N_IDENT_OF in TempAlum
  bool historial;       // the academic history
  int botonesImpresion[3];  // page-print buttons shown (the first n), by stage
};
const DefinicionVariante& Variante(VarianteExpediente v);

// The stage of a level against the ESO and Primaria codes, as the variant distinguishes them.
EtapaExpediente EtapaDe(VarianteExpediente v, const QString& nivel, const QString& codigoESO,
                        const QString& codigoPrimaria);

// The record-book page n (1 to 3) of a variant and stage; empty when the stage does not use it.
const Pagina& PaginaExpediente(VarianteExpediente v, EtapaExpediente e, int n);
// Captions of the record-book page print buttons ("Imprimir Pág.n Expediente") and the template
// each runs. The generic variant's page 1 follows the stage flag: ESO or any other stage.
const BotonImpresion& BotonPaginaExpediente(VarianteExpediente v, int n);

// The history page n (1 or 2) of a regional variant and stage, its print buttons included;
// empty when not used.
const Pagina& PaginaHistorial(VarianteExpediente v, EtapaExpediente e, int n);
// The final page of the Madrid history is chosen by the pupil's level among every stage.
QString PlantillaFinalHistorial(const QString& nivel, const QStringList& codigosEstudios);

// The codes of the measures of attention to diversity (Cantabria) with their meaning.
struct MedidaDiversidad {
  QString codigo, texto;
};
const QList<MedidaDiversidad>& MedidasDiversidad();

// Every field of the page's table that a page shows (the tests check them against the table).
QStringList CamposDe(const Pagina& pagina);

}  // namespace tav::pupils
