// The reporter's library; its sources land with the reporter.
namespace hgearlog {}
