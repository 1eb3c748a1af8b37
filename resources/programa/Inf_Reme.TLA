<?xml version="1.0" encoding="UTF-8"?>
<!-- Listing of a bank remittance: the payers charged with their accounts and amounts
     (TmpReme1) under the month of the remittance (TmpReme2). -->
<report name="Inf_Reme.TLA" source="Remesa" printIfEmpty="true">
  <page paper="A4" orientation="landscape" left="12" top="12" right="12" bottom="12"/>
  <font family="Arial" size="8.5"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Cabecera" database="C:\TAV32P" table="TmpReme2"/>
  <dataset name="Remesa" database="C:\TAV32P" table="TmpReme1" tag="TNCGAAN"/>
  <band kind="pageHeader" height="30">
    <field x="0" y="0" width="200" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="200" y="0.5" width="73" height="5" text="'Fecha: ' + DTOC(DATE)" size="8" align="right"/>
    <expression x="0" y="8" width="273" height="7" size="13" bold="true" align="center" text="TRIM(Cabecera.CONCEPTO) + ': ' + TRIM(Cabecera.MES) + ' ' + ALLTRIM(STR(Cabecera.ANNO))"/>
    <label x="0" y="23" width="14" height="5" text="Exp." bold="true"/>
    <label x="14" y="23" width="70" height="5" text="Alumno/a" bold="true"/>
    <label x="84" y="23" width="20" height="5" text="Grupo" bold="true"/>
    <label x="104" y="23" width="70" height="5" text="Pagador" bold="true"/>
    <label x="174" y="23" width="22" height="5" text="DNI" bold="true"/>
    <label x="196" y="23" width="50" height="5" text="Cuenta" bold="true"/>
    <label x="246" y="23" width="27" height="5" text="Importe" bold="true" align="right"/>
    <line x="0" y="28.5" width="273" height="0" penWidth="0.3"/>
  </band>
  <band kind="detail" height="5">
    <field x="0" y="0.5" width="14" height="4" text="EXPED"/>
    <field x="14" y="0.5" width="70" height="4" text="ALUMNO" clip="true"/>
    <expression x="84" y="0.5" width="20" height="4" text="TRIM(TURNO) + ' ' + TRIM(NIVEL) + ' ' + TRIM(CURSO) + ' ' + TRIM(GRUPO)"/>
    <field x="104" y="0.5" width="70" height="4" text="PAGADOR" clip="true"/>
    <field x="174" y="0.5" width="22" height="4" text="DNI"/>
    <field x="196" y="0.5" width="50" height="4" text="CUENTA"/>
    <field x="246" y="0.5" width="27" height="4" text="IMPORTE" align="right" format="#,##0.00"/>
  </band>
  <band kind="summary" height="10">
    <line x="196" y="1" width="77" height="0" penWidth="0.3"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Recibos: ' + ALLTRIM(STR(COUNT()))"/>
    <label x="196" y="2.5" width="50" height="5" text="TOTAL REMESA" bold="true"/>
    <expression x="246" y="2.5" width="27" height="5" bold="true" align="right" text="SUM(IMPORTE)" format="#,##0.00"/>
  </band>
  <band kind="pageFooter" height="6">
    <expression x="0" y="1" width="273" height="4" size="7" align="right" text="'Página ' + ALLTRIM(STR(PAGENUMBER))"/>
  </band>
</report>
