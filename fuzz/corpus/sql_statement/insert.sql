INSERT INTO REMINDERS
(Source, "Date 1")
VALUES (:Number, :Dat)