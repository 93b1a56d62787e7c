Select SUM(Total)AS Summerat FROM IHEAD
 WHERE
 ((Archived = :Nolldatum) OR (Archived = NULL))
 AND (Printed = True)
 And (Rest = NULL)
 AND (Document = "Invoice")