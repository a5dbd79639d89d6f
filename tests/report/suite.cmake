# The report's tests convert real bills, so they link the readers too.
varnet_add_test_suite(report varnet_report varnet_readers)
