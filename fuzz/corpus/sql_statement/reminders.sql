SELECT i."Invoice no", i."Invoice date", i.Customer, i.Total, i.Rest, i.Due, r."Date 1", r."Date 2", r."Date 3", i.ID
FROM IHEAD i LEFT OUTER JOIN REMINDERS r ON (i."Invoice no" = r.Source)
WHERE i.Document = "Invoice" AND ((i.Paid = NULL) OR (i.Rest > 0)) AND (i."Invoice no" <> NULL)
AND (i.Archived = NULL) AND (i.Due < :LIMIT) AND ((i.Reminder < 4) OR (i.Reminder = NULL)) AND ((i.Customer = NULL) OR (UPPER(i.Customer) NOT LIKE "STANDARD%"))
ORDER BY i.Due