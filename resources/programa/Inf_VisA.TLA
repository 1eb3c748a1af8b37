<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_VisA.TLA" source="Visitas" printIfEmpty="true">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Alumno" database="C:\TAV32P" table="TempViA0"/>
  <dataset name="Visitas" database="C:\TAV32P" table="TempViA1" tag="DIA"/>
  <band kind="pageHeader" height="22">
    <field x="0" y="0" width="125" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="125" y="0.5" width="55" height="5" text="'Fecha: ' + DTOC(DATE)" align="right"/>
    <label x="0" y="9" width="180" height="8" text="Visitas y Entrevistas con Padres" size="14" bold="true" align="center"/>
    <line x="0" y="19" width="180" height="0" penWidth="0.4"/>
  </band>
  <band kind="title" height="16">
    <label x="0" y="1" width="22" height="5" text="Alumno/a" bold="true"/>
    <field x="23" y="1" width="117" height="5" text="Alumno.NOMBRE" size="10" bold="true"/>
    <label x="142" y="1" width="16" height="5" text="Nº Exp." bold="true"/>
    <field x="159" y="1" width="21" height="5" text="Alumno.EXPED"/>
    <expression x="0" y="7" width="180" height="5" text="'Turno: ' + Alumno.TURNO + '   Nivel: ' + ALLTRIM(Alumno.NIVEL) + '   Curso: ' + ALLTRIM(Alumno.CURSO) + '   Grupo: ' + ALLTRIM(Alumno.GRUPO)"/>
    <line x="0" y="14" width="180" height="0" penWidth="0.3"/>
  </band>
  <band kind="columnHeader" height="8">
    <label x="0" y="1" width="20" height="5" text="Día" bold="true"/>
    <label x="21" y="1" width="12" height="5" text="Hora" bold="true"/>
    <label x="34" y="1" width="12" height="5" text="Nº Vis." bold="true"/>
    <label x="47" y="1" width="12" height="5" text="Desp." bold="true"/>
    <label x="60" y="1" width="25" height="5" text="Solicitante" bold="true"/>
    <label x="86" y="1" width="94" height="5" text="Asistentes" bold="true"/>
    <line x="0" y="6.5" width="180" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="12" stretch="true">
    <expression x="0" y="0.5" width="20" height="4.5" text="DTOC(DIA)"/>
    <field x="21" y="0.5" width="12" height="4.5" text="HORA"/>
    <field x="34" y="0.5" width="12" height="4.5" text="NUM_VISITA"/>
    <field x="47" y="0.5" width="12" height="4.5" text="ID_DESPACHO"/>
    <field x="60" y="0.5" width="25" height="4.5" text="SOLICITANTE"/>
    <field x="86" y="0.5" width="94" height="4.5" text="ASISTENTES" wordWrap="true" stretch="true"/>
    <memo x="21" y="6" width="159" height="5" text="RESULTADO" stretch="true" italic="true"/>
  </band>
  <band kind="summary" height="10">
    <line x="0" y="1" width="180" height="0" penWidth="0.3"/>
    <expression x="0" y="3" width="180" height="5" text="'Visitas: ' + ALLTRIM(STR(COUNT()))"/>
  </band>
  <band kind="pageFooter" height="8">
    <expression x="0" y="2.5" width="180" height="5" size="8" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
