<?xml version="1.0" encoding="UTF-8"?>
<!-- Request of new grade books: the stage's title, the count and the pupils (TempLESC, with the
     wordings of TempLES_). -->
<report name="SolLibro.TLA" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Libro" database="C:\TAV32P" table="TempLES_"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TempLESC" tag="AAN"/>
  <band kind="title" height="58">
    <field x="0" y="0" width="110" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <field x="0" y="6.5" width="110" height="4.5" text="Centro.DIRECCION" size="9"/>
    <expression x="0" y="11" width="110" height="4.5" text="TRIM(Centro.DP) + ' ' + TRIM(Centro.CIUDAD) + IIF(TRIM(Centro.PROVINCIA) = '', '', ' (' + TRIM(Centro.PROVINCIA) + ')')" size="9"/>
    <line x="0" y="18" width="180" height="0" penWidth="0.4"/>
    <field x="0" y="24" width="180" height="6" text="Libro.TITULO" size="12" bold="true" align="center"/>
    <field x="0" y="31" width="180" height="5" text="Libro.SUBTITULO" size="10" bold="true" align="center"/>
    <memo x="0" y="40" width="180" height="10" text="'Se solicitan ' + ALLTRIM(STR(Libro.NUMERO)) + ' ejemplares del ' + TRIM(Libro.TEXTO) + ' para los alumnos/as de este Centro que se relacionan a continuación.'" size="10"/>
  </band>
  <band kind="columnHeader" height="7">
    <label x="0" y="1" width="10" height="4.5" text="Nº" bold="true"/>
    <label x="10" y="1" width="18" height="4.5" text="Exped." bold="true"/>
    <label x="28" y="1" width="70" height="4.5" text="Apellidos y nombre" bold="true"/>
    <label x="98" y="1" width="20" height="4.5" text="F. nacim." bold="true"/>
    <label x="118" y="1" width="42" height="4.5" text="Lugar de nacimiento" bold="true"/>
    <label x="160" y="1" width="20" height="4.5" text="Curso" bold="true"/>
    <line x="0" y="6" width="180" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="5.5">
    <expression x="0" y="0.5" width="9" height="4.5" text="ALLTRIM(STR(RECORDNUMBER))" align="right"/>
    <field x="10" y="0.5" width="17" height="4.5" text="EXPED"/>
    <field x="28" y="0.5" width="70" height="4.5" text="AAN" clip="true"/>
    <expression x="98" y="0.5" width="20" height="4.5" text="DTOC(FENAC)"/>
    <expression x="118" y="0.5" width="42" height="4.5" text="TRIM(NATDE) + IIF(TRIM(PROVNATDE) = '', '', ' (' + TRIM(PROVNATDE) + ')')" clip="true"/>
    <expression x="160" y="0.5" width="20" height="4.5" text="TRIM(CURSO) + 'º ' + TRIM(NIVEL) + ' ' + TRIM(GRUPO)"/>
  </band>
  <band kind="summary" height="50">
    <line x="0" y="1" width="180" height="0" penWidth="0.3"/>
    <expression x="0" y="3" width="180" height="5" text="'Total de libros solicitados: ' + ALLTRIM(STR(Libro.NUMERO))" size="10" bold="true"/>
    <expression x="0" y="14" width="180" height="5" text="TRIM(Centro.CIUDAD) + ', a ' + ALLTRIM(STR(DAY(DATE))) + ' de ' + IIF(MONTH(DATE) = 1, 'enero', IIF(MONTH(DATE) = 2, 'febrero', IIF(MONTH(DATE) = 3, 'marzo', IIF(MONTH(DATE) = 4, 'abril', IIF(MONTH(DATE) = 5, 'mayo', IIF(MONTH(DATE) = 6, 'junio', IIF(MONTH(DATE) = 7, 'julio', IIF(MONTH(DATE) = 8, 'agosto', IIF(MONTH(DATE) = 9, 'septiembre', IIF(MONTH(DATE) = 10, 'octubre', IIF(MONTH(DATE) = 11, 'noviembre', IIF(MONTH(DATE) = 12, 'diciembre', '')))))))))))) + ' de ' + ALLTRIM(STR(YEAR(DATE)))" size="10" align="right"/>
    <label x="100" y="22" width="80" height="5" text="El/La Secretario/a" size="10" align="center"/>
    <field x="100" y="40" width="80" height="5" text="Centro.SECRETARIO" size="9" align="center"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="180" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
