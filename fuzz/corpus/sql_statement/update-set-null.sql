UPDATE IHEAD
SET "Interest charged" = :Summa, Reminder = NULL
WHERE ID = :ID