<?xml version="1.0" encoding="UTF-8"?>
<report name="LibAlum.TLA" source="Alumnos" printIfEmpty="true">
  <page paper="A4" orientation="portrait" left="15" top="10" right="15" bottom="10"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Libro" database="C:\TAV32P" table="TempLiA0"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TempLiA1" tag="ALUMNO"/>
  <band kind="pageHeader" height="44">
    <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="130" y="0.5" width="50" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="180" height="7" text="Libros y Alumnos" size="14" bold="true" align="center"/>
    <expression x="0" y="16" width="180" height="5" size="10" bold="true" align="center" text="'Nivel: ' + TRIM(Libro.NIVEL) + '   Curso: ' + TRIM(Libro.CURSO) + '   Asignatura: ' + TRIM(Libro.CODASIG)"/>
    <expression x="0" y="22" width="180" height="5" size="10" align="center" text="TRIM(Libro.TITULO)"/>
    <expression x="0" y="27" width="180" height="5" size="9" align="center" text="TRIM(Libro.AUTOR) + IIF(TRIM(Libro.EDITOR) = '', '', ' - ' + TRIM(Libro.EDITOR))"/>
    <label x="0" y="37" width="8" height="4.5" text="Nº" bold="true"/>
    <label x="9" y="37" width="16" height="4.5" text="Exped." bold="true"/>
    <label x="26" y="37" width="100" height="4.5" text="Alumno/a" bold="true"/>
    <label x="127" y="37" width="15" height="4.5" text="Turno" bold="true"/>
    <label x="143" y="37" width="37" height="4.5" text="Curso-Grupo" bold="true"/>
    <line x="0" y="42.5" width="180" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="5">
    <expression x="0" y="0" width="8" height="4.5" text="STR(RECORDNUMBER, 3)"/>
    <field x="9" y="0" width="16" height="4.5" text="EXPED"/>
    <field x="26" y="0" width="100" height="4.5" text="ALUMNO" clip="true"/>
    <field x="127" y="0" width="15" height="4.5" text="TURNO"/>
    <expression x="143" y="0" width="37" height="4.5" text="TRIM(NIVEL) + ' ' + TRIM(CURSO) + '-' + TRIM(GRUPO)"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="180" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Total: ' + ALLTRIM(STR(COUNT())) + ' alumnos'"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="180" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
